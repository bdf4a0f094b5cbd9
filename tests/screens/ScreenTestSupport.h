#pragma once
// Launching the game headless and following its screens frame by frame: when each screen was entered, which
// sounds were asked for in which frame, and the dialogs and interludes on top. Also used by tests/screens_flow.
#include "GameFixture.h"

#include "ads/AdLoadingLayerBase.h"
#include "AppDelegate.h"
#include "screens/BaseStepLayer.h"
#include "HomeLayer.h"
#include "helpers/MyDialog.h"

#include "engine/audio/RecordingBackend.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace screentest {

constexpr double kFrame = engine::HeadlessDriver::kStep;

// A stage that starts when another one ends begins on the frame in which that one ends: the first frame at or
// after the nominal time.
inline double frameAtOrAfter(double seconds) { return std::ceil(seconds / kFrame - 1e-6) * kFrame; }

// The engine's exponential-out and back-out curves, as the screens ask for them.
inline double exponentialOut(double u) { return u >= 1 ? 1 : 1 - std::pow(2.0, -10 * u); }
inline double backOut(double u) {
    const double s = 1.70158;
    u -= 1;
    return u * u * ((s + 1) * u + s) + 1;
}

// A scale sequence as a table of (duration, x, y) steps, read as a function of time from `from`.
struct ScaleStep {
    double time;
    float x, y;
};
inline engine::Vec2 scaleAlong(const std::vector<ScaleStep>& steps, engine::Vec2 from, double t) {
    for (const ScaleStep& s : steps) {
        if (t <= s.time) {
            double u = s.time > 0 ? std::clamp(t / s.time, 0.0, 1.0) : 1.0;
            return {float(from.x + (s.x - from.x) * u), float(from.y + (s.y - from.y) * u)};
        }
        t -= s.time;
        from = {s.x, s.y};
    }
    return from;
}
inline double totalTime(const std::vector<ScaleStep>& steps) {
    double sum = 0;
    for (const ScaleStep& s : steps) sum += s.time;
    return sum;
}

// The squash every screen's helpers run (ActionHelper::getScaleBtnAction).
inline const std::vector<ScaleStep> kButtonSquash{{0.13, 1.0f, 0.9f}, {0.11, 0.92f, 1.0f}, {0.1, 1.0f, 0.96f},
                                                  {0.09, 0.98f, 1.0f}, {0.08, 1.0f, 0.99f}, {0.07, 0.99f, 1.0f}};

// Goldens are compared at half size (small files, edge noise smoothed): each output pixel is the mean of a 2 × 2
// block.
inline engine::Image* halfSize(const engine::Image* full) {
    if (!full || full->getWidth() < 2 || full->getHeight() < 2) return nullptr;
    engine::Image* half = engine::Image::createBlank(full->getWidth() / 2, full->getHeight() / 2);
    for (int y = 0; y < half->getHeight(); ++y)
        for (int x = 0; x < half->getWidth(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    engine::Color4B p = full->getPixel(2 * x + dx, 2 * y + dy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            half->setPixel(x, y, {std::uint8_t((sum[0] + 2) / 4), std::uint8_t((sum[1] + 2) / 4),
                                  std::uint8_t((sum[2] + 2) / 4), std::uint8_t((sum[3] + 2) / 4)});
        }
    return half;
}

// The frames the golden pictures are taken on: a 2:3 and a 9:16 phone, a 3:4 tablet, on which the 640 × 960 design
// is shown wider (720 × 960), and a 9:21 phone, on which it is shown taller (640 × 1493). Golden tests run the same steps on each: ::testing::ValuesIn(kGoldenFrames),
// named by goldenFrameName.
struct GoldenFrame {
    const char* name;
    engine::Size size;
};
inline void PrintTo(const GoldenFrame& f, std::ostream* out) { *out << f.name; }
inline const GoldenFrame kGoldenFrames[] = {
    {"640x960", {640, 960}}, {"1080x1920", {1080, 1920}}, {"1536x2048", {1536, 2048}}, {"720x1680", {720, 1680}}};
inline std::string goldenFrameName(const ::testing::TestParamInfo<GoldenFrame>& info) { return info.param.name; }

// A sound call that reached the audio backend, with the time of the frame that asked for it.
struct TimedSound {
    engine::AudioOp op;
    std::string name;
    bool loop = false;
    double at = 0;
};

class ScreenFixture : public GameFixture {
protected:
    explicit ScreenFixture(engine::Size frameSize = {640, 960}, bool rendering = false)
        : GameFixture(frameSize, rendering) {}

    void SetUp() override {
        GameFixture::SetUp();
        driver().setFrameObserver([this] { observeFrame(); });
    }

    void TearDown() override {
        driver().setFrameObserver(nullptr);
        GameFixture::TearDown();
    }

    // As the desktop program starts: launch, then one frame, in which the loading screen is entered. Loading
    // time 0 is the end of that frame.
    void launch() {
        app_.emplace();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        driver().step();
        loadingStart_ = driver().now();
    }

    // Launches and runs until the home screen's enter transition has finished (home time 0).
    void launchToHome() {
        launch();
        for (int i = 0; i < 12 * 60 && homeEntries_.empty(); ++i) driver().step();
        ASSERT_FALSE(homeEntries_.empty()) << "the home screen was never entered";
    }

    double loadingTime() { return driver().now() - loadingStart_; }
    double homeTime() { return driver().now() - homeEntries_.back(); }

    // Runs whole frames up to the frame nearest `t` of the loading screen's (or the last home screen's) clock.
    void runLoadingTo(double t) { runUntil(loadingStart_ + t); }
    void runHomeTo(double t) { runUntil(homeEntries_.back() + t); }
    void runUntil(double absolute) {
        long frames = std::lround((absolute - driver().now()) / kFrame);
        if (frames > 0) driver().step(static_cast<int>(frames));
    }
    // Steps until `done` holds, at most `seconds`; whether it held.
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0 && !done(); --i) driver().step();
        return done();
    }

    engine::Node* node(const std::string& name) { return driver().findNode(name); }
    engine::Scene* runningScene() const { return engine::Director::getInstance()->getRunningScene(); }
    engine::TransitionScene* transition() const { return dynamic_cast<engine::TransitionScene*>(runningScene()); }

    // The dialog on the running scene (or on the scene a transition brings in), if any.
    MyDialog* dialog() {
        engine::Scene* scene = transition() ? transition()->getInScene() : runningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* d = dynamic_cast<MyDialog*>(child)) return d;
        return nullptr;
    }
    AdLoadingLayerBase* interlude() const { return AdLoadingLayerBase::getCurrent(); }

    // Waits for the dialog to take input, then taps one of its buttons ("btn_yes" / "btn_no").
    void answer(const std::string& button) {
        MyDialog* open = dialog();
        ASSERT_NE(open, nullptr) << "no dialog to answer";
        ASSERT_TRUE(stepUntil([open] { return !open->getIsChange(); }, 2.0)) << "the dialog never took input";
        ASSERT_NE(open->getNodeByName(button), nullptr);
        driver().tap(driver().worldPosition(button));
    }

    // Sound calls of the given kinds (effects, music …) in the order they were made, from the given absolute time on.
    std::vector<TimedSound> sounds(std::initializer_list<engine::AudioOp> ops, double since = -1) const {
        std::vector<TimedSound> out;
        for (const TimedSound& s : sounds_)
            if (std::find(ops.begin(), ops.end(), s.op) != ops.end() && s.at >= since - 1e-9) out.push_back(s);
        return out;
    }
    std::vector<TimedSound> sounds(engine::AudioOp op, double since = -1) const { return sounds({op}, since); }
    int countCalls(engine::AudioOp op) const { return static_cast<int>(sounds(op).size()); }

    double loadingStart_ = 0;
    std::vector<double> homeEntries_;       // absolute times at which a home screen's enter transition finished
    // Those screens, held so a new screen cannot take a freed one's address and go unnoticed.
    std::vector<engine::RefPtr<engine::Node>> homeScreens_;

private:
    void observeFrame() {
        const auto& calls = audio().calls();
        for (; seenCalls_ < calls.size(); ++seenCalls_)
            sounds_.push_back({calls[seenCalls_].op, calls[seenCalls_].name, calls[seenCalls_].loop, driver().now()});
        if (transition()) return;
        engine::Node* screen = driver().runningScreen();
        if (dynamic_cast<HomeLayer*>(screen) && (homeScreens_.empty() || homeScreens_.back() != screen)) {
            homeScreens_.push_back(screen);
            homeEntries_.push_back(driver().now());
        }
    }

    std::optional<AppDelegate> app_;
    std::vector<TimedSound> sounds_;
    std::size_t seenCalls_ = 0;
};

} // namespace screentest
