#pragma once
#include <string>

// One game at a time in a writable folder: an exclusive lock on the file "lollipop.lock" in it, held for as long as
// the process lives. The system lets go of it when the process ends, however it ends (a crash or kill -9 included),
// so a lock file left behind never blocks the next start; the file itself is never deleted, so no second start can
// lock a new file of that name while the first still holds the old one.
class FolderLock {
public:
    enum class Outcome {
        Held,           // this process holds the folder
        TakenByAnother, // another process (or another lock of this one) holds it
        NotPossible,    // the lock file cannot be opened or locked (see problem())
    };
    static constexpr const char* kFileName = "lollipop.lock";

    // Tries once, never waits. `folder` ends with '/' or not.
    static FolderLock take(const std::string& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock(); // lets go of the lock

    Outcome outcome() const { return outcome_; }
    // The lock file's path and, when the lock is NotPossible, why.
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    FolderLock() = default;
    int fd_ = -1;
    Outcome outcome_ = Outcome::NotPossible;
    std::string path_;
    std::string problem_;
};
