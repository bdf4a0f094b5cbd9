#include "FolderLock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock FolderLock::take(const std::string& folder) {
    FolderLock lock;
    lock.path_ = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + kFileName;
    // O_CLOEXEC: a program the game starts (the video encoder, a mail program) must not keep the folder locked after
    // the game ends. O_NOFOLLOW: the lock is the folder's own file, not wherever a link points.
    lock.fd_ = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock.fd_ < 0) {
        lock.problem_ = std::string("cannot open it: ") + std::strerror(errno);
        return lock;
    }
    int locked;
    do locked = ::flock(lock.fd_, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        lock.outcome_ = Outcome::Held;
        return lock;
    }
    if (errno == EWOULDBLOCK) lock.outcome_ = Outcome::TakenByAnother;
    else lock.problem_ = std::string("cannot lock it: ") + std::strerror(errno);
    ::close(lock.fd_);
    lock.fd_ = -1;
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), outcome_(other.outcome_), path_(std::move(other.path_)),
      problem_(std::move(other.problem_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        outcome_ = other.outcome_;
        path_ = std::move(other.path_);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}
