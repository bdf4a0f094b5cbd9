#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// How a second start of the game asks the running one, on the same writable folder, to bring its window forward: a
// Unix domain socket, "lollipop.sock" in that folder, that only this user can reach. The running game listens
// without ever waiting (it polls once a frame); the second start sends "raise" and waits a moment for "raised".
// Only the holder of the folder's lock (FolderLock) makes or removes the socket.
namespace raise_request {
constexpr const char* kSocketName = "lollipop.sock";
// What a socket address can hold, its ending zero left out: a longer path cannot be a socket's.
constexpr std::size_t kLongestSocketPath = 107;
// The socket's path in `folder`, or "" when it is too long for a socket.
std::string socketPath(const std::string& folder);
} // namespace raise_request

class RaiseListener {
public:
    // Listens in `folder` (a socket a killed game left there is replaced). Null, with a log line, when it cannot:
    // the path is too long for a socket, or something else has the socket's name.
    static std::unique_ptr<RaiseListener> listen(const std::string& folder);
    ~RaiseListener(); // stops listening and removes the socket
    RaiseListener(const RaiseListener&) = delete;
    RaiseListener& operator=(const RaiseListener&) = delete;

    // Answers what has come in since the last call, without waiting: how many asked to bring the window forward.
    // A connection whose request has not arrived yet is kept for the next calls, for a while.
    int answerRequests();

private:
    struct Pending {
        int fd;
        int polls = 0;
        std::string received;
    };
    RaiseListener(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void acceptWaiting();
    // Whether the connection is done with (answered, refused or given up).
    bool readRequest(Pending& pending, int& raises);

    int fd_;
    std::string path_;
    std::vector<Pending> pending_;
};

class RaiseRequest {
public:
    enum class Answer {
        Raised,         // the running game brought its window forward
        NothingListens, // no window of the game listens there (a headless run, or one that ended)
        NoAnswer,       // something listens but did not answer in time
        PathTooLong,    // the folder's path is too long for a socket
    };

    // Connects and sends the request at once, never waiting.
    static RaiseRequest send(const std::string& folder);
    ~RaiseRequest();
    RaiseRequest(const RaiseRequest&) = delete;
    RaiseRequest& operator=(const RaiseRequest&) = delete;
    RaiseRequest(RaiseRequest&& other) noexcept;

    // Waits at most `timeout` for the answer.
    Answer awaitAnswer(std::chrono::milliseconds timeout);

private:
    RaiseRequest() = default;
    int fd_ = -1;
    Answer failed_ = Answer::NothingListens; // the answer when nothing was sent
};

// Why a request's answer was not "raised", in words.
std::string describe(RaiseRequest::Answer answer);
