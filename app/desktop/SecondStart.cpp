/*
 * Ends a start that found its writable folder in use: one with a window first asks the running
 * copy over the socket, and the answer picks both the message on stderr and the exit status.
 */
#include "SecondStart.h"

#include "RaiseRequest.h"

#include "engine/base/Printable.h"

#include <chrono>
#include <cstdio>

namespace {
// The running game answers at its next frame; a game stuck for this long is not reached.
constexpr std::chrono::milliseconds kAnswerTimeout{3000};
} // namespace

int answerSecondStart(const std::string& folder, bool withWindow) {
    const std::string shown = engine::printable(folder);
    RaiseRequest::Answer answer = RaiseRequest::Answer::NothingListens;
    // The request is a temporary, so its socket is closed at the end of this statement. Without a
    // window nothing is sent, and NothingListens leads to the refusal below.
    if (withWindow) answer = RaiseRequest::send(folder).awaitAnswer(kAnswerTimeout);
    if (answer == RaiseRequest::Answer::Raised) {
        std::fprintf(stderr,
                     "lollipop: the game is already running on the writable folder %s; its window was brought "
                     "forward\n",
                     shown.c_str());
        return 0;
    }
    const std::string why = withWindow ? "; its window could not be brought forward: " + describe(answer) : "";
    std::fprintf(stderr,
                 "lollipop: the game is already running on the writable folder %s, and one game at a time can use a "
                 "folder: close the other one, or start this one with a folder of its own (--data DIR)%s\n",
                 shown.c_str(), why.c_str());
    return kExitFolderInUse;
}
