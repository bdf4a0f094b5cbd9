#pragma once
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/testing/HeadlessDriver.h"

#include "TestTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A fresh engine per test, on the packaged resources, with silent recorded audio and the game's process-wide
// helpers reset. `frameSize` and `rendering` can be chosen before SetUp through the constructor of a subclass.
class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(engine::Size frameSize = {640, 960}, bool rendering = false)
        : frameSize_(frameSize), rendering_(rendering) {}

    void SetUp() override;
    void TearDown() override;

    engine::HeadlessDriver& driver() { return *driver_; }
    engine::RecordingBackend& audio() { return *audio_; }
    // Effect names played so far, in order.
    std::vector<std::string> effectsPlayed() const;
    // A folder of its own for this test, removed afterwards; its path ends with '/'.
    const std::string& temporaryFolder() const { return temporaryFolder_->root(); }

private:
    engine::Size frameSize_;
    bool rendering_;
    std::unique_ptr<engine::HeadlessDriver> driver_;
    engine::RecordingBackend* audio_ = nullptr;
    std::unique_ptr<TemporaryFolder> temporaryFolder_;
};

// Resets what the game keeps for the whole process (sound player, back key, game-wide handlers, the interlude's
// move, the ads listener and provider, the lollipop record's decorations), as a new launch.
void resetGameProcessState();
