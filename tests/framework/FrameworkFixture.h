#pragma once
#include "GameFixture.h"

#include "screens/BaseStepLayer.h"
#include "core/CMVisibleRect.h"
#include "core/StudioLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/studio/SceneBinary.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace framework_test {

using nlohmann::json;

// --- scene sources -----------------------------------------------------------------------------------------------

inline json sceneSource(json children, json timeline = nullptr) {
    json s = {{"format", "lollipop-scene"},
              {"version", 1},
              {"root", {{"name", "root"}, {"size", {640, 960}}, {"children", std::move(children)}}}};
    if (!timeline.is_null()) s["timeline"] = std::move(timeline);
    return s;
}

// A node's own sound: the child "Audio" with the sound component "Audio".
inline json ownSound(const std::string& file) {
    return {{"name", "Audio"}, {"components", {{{"type", "audio"}, {"name", "Audio"}, {"file", file}}}}};
}

inline json button(const std::string& name, float x, float y, const std::string& picture = "ui/btn_ok.png") {
    return {{"kind", "button"}, {"name", name}, {"position", {x, y}}, {"normal", {{"file", picture}}}};
}

inline json sprite(const std::string& name, float x, float y, const std::string& picture) {
    return {{"kind", "sprite"}, {"name", name}, {"position", {x, y}}, {"picture", {{"file", picture}}}};
}

// --- a screen that records what reaches it -----------------------------------------------------------------------

class RecordingScreen : public BaseStepLayer {
public:
    static RecordingScreen* create(const std::string& sceneFile,
                                   std::vector<std::string> flyIns = {"btn_home", "btn_more"}) {
        auto* screen = new (std::nothrow) RecordingScreen();
        if (!screen) return nullptr;
        screen->sceneFile_ = sceneFile;
        screen->flyInButtons = std::move(flyIns);
        if (!screen->init()) {
            delete screen;
            return nullptr;
        }
        screen->autorelease();
        return screen;
    }

    bool init() override {
        if (!BaseStepLayer::init()) return false;
        attachStudioLayer(sceneFile_);
        return true;
    }

    void touchEnd(engine::ui::Widget* widget) override {
        touched.push_back(widget->getName());
        if (onTouch) onTouch(widget);
    }

    bool onBack() override {
        ++backPresses;
        return BaseStepLayer::onBack();
    }

    // The design height the background grows about where it is scaled up (before the screen is shown).
    void standOn(float groundY) { backgroundGround = groundY; }

    std::vector<std::string> touched;
    int backPresses = 0;
    std::function<void(engine::ui::Widget*)> onTouch;

protected:
    RecordingScreen() = default;
    std::string sceneFile_;
};

// --- the fixture ---------------------------------------------------------------------------------------------------

// The game's engine set-up (design area stretched to the frame as at launch) plus scene files written by the test.
class FrameworkFixture : public GameFixture {
protected:
    using GameFixture::GameFixture;

    void SetUp() override {
        GameFixture::SetUp();
        CMVisibleRect::setupVisibleRect(640, 960);
    }
    void TearDown() override {
        kept_.clear(); // before the engine goes
        GameFixture::TearDown();
    }

    // Keeps the node alive until the test ends, so a test can still look at a screen or dialog the game let go.
    template <class T> T* keep(T* node) {
        kept_.emplace_back(node);
        return node;
    }

    engine::Director& director() { return driver().director(); }

    // Exports the source into the temporary folder; returns the full path to load it by.
    std::string writeScene(const std::string& name, const json& source) {
        std::string error;
        auto bytes = engine::studio::exportSceneSource(source.dump(), error);
        EXPECT_TRUE(bytes) << error;
        if (!bytes) return {};
        std::string path = temporaryFolder() + name;
        EXPECT_TRUE(engine::FileUtils::writeFile(path, bytes->data(), bytes->size()));
        return path;
    }

    // A plain picture file in the temporary folder; returns its full path.
    std::string writePicture(const std::string& name, int width, int height) {
        std::string path = temporaryFolder() + name;
        engine::Image* image = engine::Image::createBlank(width, height, {200, 80, 40, 255});
        EXPECT_TRUE(image && image->saveToFile(path));
        return path;
    }

    // The screen alone in a new scene that becomes the running scene without a transition; one frame runs.
    template <class Screen> Screen* show(Screen* screen) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        if (director().getRunningScene()) director().replaceScene(scene);
        else director().runWithScene(scene);
        driver().step();
        return screen;
    }

    RecordingScreen* showScreen(const std::string& sceneFile,
                                std::vector<std::string> flyIns = {"btn_home", "btn_more"}) {
        return show(RecordingScreen::create(sceneFile, std::move(flyIns)));
    }

    // The world point at the centre of the named node of the running scene.
    engine::Vec2 centreOf(const std::string& name) {
        engine::Node* node = driver().findNode(name);
        EXPECT_NE(node, nullptr) << name;
        if (!node) return {};
        engine::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    void tapNode(const std::string& name) { driver().tap(centreOf(name)); }

    // Runs frames until `done` holds or `seconds` have passed; whether it held.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        int frames = static_cast<int>(seconds / engine::HeadlessDriver::kStep + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            driver().step();
        }
        return done();
    }

    int count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }

private:
    std::vector<engine::RefPtr<engine::Node>> kept_;
};

} // namespace framework_test
