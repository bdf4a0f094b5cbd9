/*
 * Exchanges one fixed line each way over a Unix domain socket. On the listening side, listen()
 * makes the socket and each answerRequests() call accepts what is queued, then reads every pending
 * connection once, so nothing there blocks. On the asking side, send() does what needs no waiting
 * and leaves either an open descriptor or a failure reason, which awaitAnswer() turns into an
 * Answer. A stream may deliver a text in pieces, so both sides gather bytes until it is whole or
 * can no longer become the expected one.
 */
#include "RaiseRequest.h"

#include "engine/base/Log.h"
#include "engine/base/Printable.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace engine;

namespace {
constexpr const char* kTag = "one game";
constexpr std::string_view kRequest = "raise\n";
constexpr std::string_view kAnswer = "raised\n";
// Connections kept waiting for their request at once, and for how many polls (frames) each.
constexpr std::size_t kMostPending = 4;
constexpr int kPollsToWait = 120;

// The copy takes in the ending zero, so the longest path of 107 bytes fills the 108 bytes of
// sun_path exactly.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1); // the caller checked the length
    return address;
}

// A peer that has gone gives an error here instead of a SIGPIPE that would end the process; a
// partly sent text counts as a failure.
bool sentWhole(int fd, std::string_view text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(text.size());
}

// Whether `received` can still become `expected` (it is a beginning of it).
bool mayBecome(const std::string& received, std::string_view expected) {
    return received.size() <= expected.size() && expected.substr(0, received.size()) == received;
}
} // namespace

std::string raise_request::socketPath(const std::string& folder) {
    // "/lollipop.sock" takes 14 bytes, so a folder without a final slash may have 93 at most.
    std::string path = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + kSocketName;
    return path.size() <= kLongestSocketPath ? path : std::string();
}

std::unique_ptr<RaiseListener> RaiseListener::listen(const std::string& folder) {
    const std::string path = raise_request::socketPath(folder);
    if (path.empty()) {
        log::warn(kTag, "the writable folder's path is too long for a socket (at most " +
                            std::to_string(raise_request::kLongestSocketPath) +
                            " bytes with the socket's name): another start of the game cannot bring this window "
                            "forward");
        return nullptr;
    }
    // Only the holder of the folder's lock comes here: a socket of that name is one a killed game left behind.
    struct stat status {};
    // lstat() looks at the name itself, so a link is not followed and only a socket is removed;
    // anything else of that name stays and makes bind() fail.
    if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        log::warn(kTag, "cannot listen at " + printable(path) + " (" + std::strerror(errno) +
                            "): another start of the game cannot bring this window forward");
        // The file is left alone, as a failed bind() did not make it; after a failed listen() it
        // is this call's own and goes too.
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // This user's alone (the requests are checked to come from this user too).
    ::chmod(path.c_str(), 0600);
    if (::listen(fd, static_cast<int>(kMostPending)) != 0) {
        log::warn(kTag, "cannot listen at " + printable(path) + ": " + std::strerror(errno));
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<RaiseListener>(new RaiseListener(fd, path));
}

RaiseListener::~RaiseListener() {
    for (const Pending& pending : pending_) ::close(pending.fd);
    ::close(fd_);
    ::unlink(path_.c_str());
}

int RaiseListener::answerRequests() {
    acceptWaiting();
    int raises = 0;
    // Pending does not close its descriptor itself, so that happens in the same step that drops
    // the entry.
    std::erase_if(pending_, [&](Pending& pending) {
        if (!readRequest(pending, raises)) return false;
        ::close(pending.fd);
        return true;
    });
    return raises;
}

void RaiseListener::acceptWaiting() {
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode; without
        // the flag, recv() in readRequest() could hold up the frame.
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return; // none waiting (or a connection that went away)
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
            log::warn(kTag, "a request to bring the window forward from another user is ignored");
            ::close(fd);
        } else if (pending_.size() >= kMostPending) {
            // Accepting comes before reading, so with four pending a fifth is dropped even when
            // this same call goes on to answer them.
            log::warn(kTag, "too many requests to bring the window forward at once: one is dropped");
            ::close(fd);
        } else {
            pending_.push_back(Pending{fd, 0, {}});
        }
    }
}

bool RaiseListener::readRequest(Pending& pending, int& raises) {
    char buffer[16];
    const ssize_t got = ::recv(pending.fd, buffer, sizeof buffer, 0);
    // Only polls that bring nothing count, and later bytes do not reset them: 120 such polls keep
    // the connection, the 121st gives it up.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return ++pending.polls > kPollsToWait;
    if (got <= 0) return true; // closed before asking
    pending.received.append(buffer, static_cast<std::size_t>(got));
    if (pending.received == kRequest) {
        ++raises;
        if (!sentWhole(pending.fd, kAnswer)) log::warn(kTag, "the start that asked for the window went away");
        return true;
    }
    if (mayBecome(pending.received, kRequest)) return false;
    log::warn(kTag, "an unknown request on the socket is ignored: \"" + printable(pending.received) + "\"");
    return true;
}

RaiseRequest RaiseRequest::send(const std::string& folder) {
    // Each early return leaves fd_ at -1, so awaitAnswer() reports failed_. That stays
    // NothingListens unless set here: a missing socket file or one without a listener ends up
    // there.
    RaiseRequest request;
    const std::string path = raise_request::socketPath(folder);
    if (path.empty()) {
        request.failed_ = Answer::PathTooLong;
        return request;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (fd < 0) return request;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A full queue of connections: something listens, too busy to take one more.
        if (errno == EAGAIN) request.failed_ = Answer::NoAnswer;
        ::close(fd);
        return request;
    }
    if (!sentWhole(fd, kRequest)) {
        ::close(fd);
        return request;
    }
    request.fd_ = fd;
    return request;
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
RaiseRequest::RaiseRequest(RaiseRequest&& other) noexcept : fd_(std::exchange(other.fd_, -1)), failed_(other.failed_) {}

RaiseRequest::~RaiseRequest() {
    if (fd_ >= 0) ::close(fd_);
}

RaiseRequest::Answer RaiseRequest::awaitAnswer(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return failed_;
    // One deadline covers all rounds, so interruptions and partial answers do not extend the wait:
    // with 3000 ms given and 1000 gone, the next poll() gets at most 2000.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string received;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return Answer::NoAnswer;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Answer::NoAnswer;
        char buffer[16];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) return Answer::NoAnswer; // it hung up without saying it had done it
        received.append(buffer, static_cast<std::size_t>(got));
        if (received == kAnswer) return Answer::Raised;
        // A wrong text ends the wait at once; a beginning such as "rai" goes round again.
        if (!mayBecome(received, kAnswer)) return Answer::NoAnswer;
    }
}

std::string describe(RaiseRequest::Answer answer) {
    switch (answer) {
    case RaiseRequest::Answer::Raised: return "it brought its window forward";
    case RaiseRequest::Answer::NothingListens:
        return "no window of it listens for another start (it runs headless, or is just starting or ending)";
    case RaiseRequest::Answer::NoAnswer: return "it did not answer";
    case RaiseRequest::Answer::PathTooLong: return "the folder's path is too long for the socket that would reach it";
    }
    return "?";
}
