#include "GameFixture.h"

#include "AdLoadingLayerBase.h"
#include "BaseStepLayer.h"
#include "KeyBackEvent.h"
#include "SoundPlayer.h"
#include "ads/AdsManager.h"

#include "engine/platform/FileUtils.h"

#include <filesystem>
#include <random>

using namespace engine;

void resetGameProcessState() {
    KeyBackEvent::reset();
    SoundPlayer::getInstance()->reset();
    // The game-wide handlers are installed once per launch (when loading ends) and capture the test that made them.
    BaseStepLayer::keyBack = nullptr;
    delete BaseStepLayer::clickBtns;
    BaseStepLayer::clickBtns = nullptr;
    AdLoadingLayerBase::loadingDoneCallback = nullptr;
    AdsManager::getInstance()->setDelegate(nullptr);
    AdsManager::getInstance()->setProvider(nullptr);
}

void GameFixture::SetUp() {
    resetGameProcessState();
    HeadlessDriver::Options options;
    options.frameSize = frameSize_;
    options.rendering = rendering_;
    driver_ = std::make_unique<HeadlessDriver>(options);
    audio_ = &AudioEngine::getInstance().useRecordingBackend();

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    temporaryFolder_ = (std::filesystem::temp_directory_path() / ("lollipop-test-" + name + "-" +
                                                                std::to_string(std::random_device{}())))
                           .string() + "/";
    std::filesystem::create_directories(temporaryFolder_);

    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(LOLLIPOP_RESOURCES);
    files.setSearchPaths({"studio/"});
    files.setWritablePath(temporaryFolder_ + "data/");
}

void GameFixture::TearDown() {
    resetGameProcessState();
    driver_.reset();
    std::error_code ec;
    std::filesystem::remove_all(temporaryFolder_, ec);
}

std::vector<std::string> GameFixture::effectsPlayed() const { return audio_->effectsPlayed(); }
