#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class HeadlessDriver;
}

// What must hold in every frame of a soak, checked after each one:
//   - the game has not ended (the player never agrees to quit) and a screen is running;
//   - the scene stack is at most two scenes deep;
//   - all input is not switched off (the dispatcher's global switch) for longer than `maxLockedSeconds` of
//     foreground time;
//   - no error line has been logged;
//   - each time the home screen has been running, untouched, for `homeSettleSeconds`, and the unused pictures are
//     dropped, as many of our objects live as the first time (anything more was kept by a screen played since).
class SoakChecks {
public:
    struct Limits {
        std::size_t maxScenes = 2;
        double maxLockedSeconds = 15;
        double homeSettleSeconds = 6;
        std::string homeScreen = "HomeLayer";
    };

    SoakChecks(engine::HeadlessDriver& driver, Limits limits);

    // The first broken invariant after this frame, said in a sentence; nothing while all hold.
    std::optional<std::string> afterFrame();

    // Frames checked so far.
    std::int64_t frame() const { return frame_; }
    // Whether the home screen is running and not yet measured: the player keeps still until it is.
    bool homeSettling() const;
    // Times the objects were counted at home, the first of them the baseline.
    int homeCounts() const { return homeCounts_; }
    std::optional<std::int64_t> homeBaseline() const { return baseline_; }

private:
    std::optional<std::string> checkHome();

    engine::HeadlessDriver& driver_;
    Limits limits_;
    std::int64_t frame_ = 0;
    int errorsAtStart_ = 0;
    int lockedFrames_ = 0;
    std::string screen_;       // the running screen in the last frame
    int framesOnScreen_ = 0;   // frames it has been running for
    bool homeMeasured_ = false; // this visit of the home screen has been counted
    int homeCounts_ = 0;
    std::optional<std::int64_t> baseline_;
};
