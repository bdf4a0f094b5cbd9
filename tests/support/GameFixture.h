#pragma once
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/testing/HeadlessDriver.h"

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
    // A folder of its own for this test, removed afterwards.
    const std::string& temporaryFolder() const { return temporaryFolder_; }

private:
    engine::Size frameSize_;
    bool rendering_;
    std::unique_ptr<engine::HeadlessDriver> driver_;
    engine::RecordingBackend* audio_ = nullptr;
    std::string temporaryFolder_;
};

// Resets what the game keeps for the whole process (sound player, back key, click handlers), as a new launch.
void resetGameProcessState();
