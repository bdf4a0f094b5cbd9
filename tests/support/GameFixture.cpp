#include "GameFixture.h"

#include "ads/AdLoadingLayerBase.h"
#include "screens/BaseStepLayer.h"
#include "FoodData.h"
#include "helpers/KeyBackEvent.h"
#include "core/SoundPlayer.h"
#include "ads/AdsManager.h"

#include "engine/platform/FileUtils.h"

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
    // The record holds decoration nodes; they must go while the engine that made them is still there.
    FoodData::clearDecoration();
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
    temporaryFolder_ = std::make_unique<TemporaryFolder>("test-" + name);

    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(LOLLIPOP_RESOURCES);
    files.setSearchPaths({"studio/"});
    files.setWritablePath(temporaryFolder() + "data/");
}

void GameFixture::TearDown() {
    resetGameProcessState();
    driver_.reset();
    temporaryFolder_.reset();
}

std::vector<std::string> GameFixture::effectsPlayed() const { return audio_->effectsPlayed(); }
