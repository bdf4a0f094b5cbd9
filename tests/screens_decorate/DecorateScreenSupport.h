#pragma once
// The decoration screens as a player meets them. The base is tried on a small screen of its own (a strip of three or
// two pictures in a column or a row of a fixture scene with the strip's animations and the reset button); the
// lollipop decoration screen is opened by its class name and played with taps through the headless driver. Screen
// time 0 is the frame the screen was entered.
#include "../screens/ScreenTestSupport.h"
#include "ScopedScreenClass.h"

#include "DecorationLayer.h"
#include "FoodData.h"
#include "LoadingLayer.h"

#include "screens/BaseDecorationLayer.h"
#include "core/DynObject.h"
#include "core/StudioLayer.h"
#include "strips/EventSprite.h"
#include "strips/MyScollView.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/SceneBinary.h"
#include "engine/ui/CheckBox.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace decoratetest {

using screentest::kFrame;

inline const char* const kCategoryClick = "sound/other/category_selection_1.mp3";
inline const char* const kStickIn = "sound/award stick_in.mp3";
inline const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";
inline const char* const kSelect = "sound/select.mp3";
inline const char* const kChoose = "sound/choose.mp3";
inline const char* const kStamp = "sound/general/decoration_tap.mp3";
inline const char* const kLand = "sound/general/decoration_others.mp3";
inline const char* const kSparkle = "sound/general/draw_success.mp3";
inline const char* const kReset = "sound/7.reset.mp3";
inline const char* const kTasty = "sound/Voice Over/tasty.mp3";
inline const char* const kYummy = "sound/Voice Over/yummy.mp3";

// The entrance, in screen time: the bar and the buttons start flying in at 0.4 s and arrive 1.1 s later, when input
// comes back; the last category box has popped up and bounced by about 2.8 s.
constexpr double kBarArrives = 1.5;
constexpr double kBoxesReady = 3.0;
// A category's strip: its "showIcon" (18 frames), then the 0.5 s slide and the items' 0.58 s bounce.
constexpr double kStripReady = 0.3 + 0.5 + 0.6;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Exports the fixture scene tests/data/screens_decorate/`source` into `folder`; the full path to load it by.
inline std::string exportFixtureScene(const std::string& folder, const std::string& source) {
    std::string error;
    auto bytes = engine::studio::exportSceneSource(
        readFile(std::string(LOLLIPOP_SOURCE_DIR) + "/tests/data/screens_decorate/" + source), error);
    EXPECT_TRUE(bytes) << error;
    if (!bytes) return {};
    std::string path = folder + source.substr(0, source.rfind('.')) + ".csb";
    EXPECT_TRUE(engine::FileUtils::writeFile(path, bytes->data(), bytes->size()));
    return path;
}

// A decoration screen of the fixture scene: categories "fruit" (three pictures) and "tools" (two) in a strip inside
// "column" (vertical) or "row" (horizontal). It records what reaches the base's hooks.
class StripTestScreen : public BaseDecorationLayer {
public:
    struct Click {
        Ubo::EventSprite* item;
        unsigned long index;
    };

    StripTestScreen(std::string sceneFile, engine::ContainerScrollView::Direction direction)
        : sceneFile_(std::move(sceneFile)), direction_(direction) {
        categories = {"fruit", "tools"};
    }
    static StripTestScreen* create(const std::string& sceneFile, engine::ContainerScrollView::Direction direction) {
        return engine::createInitialised(new (std::nothrow) StripTestScreen(sceneFile, direction));
    }

    bool init() override {
        if (!BaseDecorationLayer::init()) return false;
        selectionMarker = engine::Sprite::create("ui/dec/bg_up.png");
        if (!attachStudioLayer(sceneFile_)) return true;
        finger = studioLayer->getNodeByName("finger");
        const bool vertical = direction_ == engine::ContainerScrollView::Direction::Vertical;
        engine::Node* holder = studioLayer->getNodeByName(vertical ? "column" : "row");
        const engine::Size size = holder->getContentSize();
        strip = Ubo::MyScollView::create(size.width - 20, size.height - 20);
        strip->setDirection(direction_);
        strip->setSpace(10);
        strip->setPosition({10, 10});
        holder->addChild(strip);
        return true;
    }

    std::vector<std::string> getIconPath(const std::string& category) override {
        if (category == "fruit") return {"ui/btn_ok.png", "ui/btn_no.png", "ui/btn_yes.png"};
        return {"ui/btn_home.png", "ui/btn_reset.png"};
    }
    void freeClick(Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView*) override {
        clicks.push_back({item, index});
    }
    void reset() override { ++resets; }
    void showEnd() override { ++showEnds; }
    void hideEnd() override { ++hideEnds; }

    std::vector<Click> clicks;
    int resets = 0;
    int showEnds = 0;
    int hideEnds = 0;

private:
    std::string sceneFile_;
    engine::ContainerScrollView::Direction direction_;
};

class DecorateFixture : public screentest::ScreenFixture {
protected:
    using ScreenFixture::ScreenFixture;

    // Shows `screen` alone in a new scene without a transition (pushed on the scene below when `push`), and waits
    // until it has been entered.
    void show(engine::Node* screen, bool push = false) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        engine::Director* director = engine::Director::getInstance();
        if (push)
            director->pushScene(scene);
        else if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        ASSERT_TRUE(stepUntil([this, screen] { return driver().runningScreen() == screen && !transition(); }, 1.0));
        entered_ = driver().now();
    }

    // Launches, installs the game-wide home button and back key (as a run that starts on this screen does), and
    // shows the lollipop decoration screen made by its class name alone.
    void openScreen(const std::string& flavor = "cherry", bool push = false) {
        ensureLaunched();
        FoodData::setFlavor(flavor);
        auto* made = dynamic_cast<DecorationLayer*>(DynObject::createDynObject("DecorationLayer"));
        ASSERT_NE(made, nullptr) << "DecorationLayer is not registered by its class name";
        show(made, push);
    }
    void ensureLaunched() {
        if (launched_) return;
        launch();
        LoadingLayer::installGlobalHandlers();
        launched_ = true;
    }
    // Opens the screen and waits until the category boxes have popped up.
    void openReady(const std::string& flavor = "cherry") {
        openScreen(flavor);
        runScreenTo(kBoxesReady);
    }

    DecorationLayer* screen() { return transition() ? nullptr : dynamic_cast<DecorationLayer*>(driver().runningScreen()); }
    double screenTime() { return driver().now() - entered_; }
    void runScreenTo(double t) { runUntil(entered_ + t); }
    void wait(double seconds) { runUntil(driver().now() + seconds); }

    bool inputOn() { return engine::Director::getInstance()->getEventDispatcher()->isEnabled(); }

    engine::Vec2 centreOf(const engine::Node* n) {
        if (!n) {
            ADD_FAILURE() << "no node";
            return {};
        }
        const engine::Size size = n->getContentSize();
        return n->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    engine::Vec2 world(const engine::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    Ubo::MyScollView* strip() { return screen() ? screen()->getStrip() : nullptr; }
    Ubo::EventSprite* item(std::size_t i) {
        Ubo::MyScollView* s = strip();
        return s && i < s->getItems().size() ? s->getItems()[i].get() : nullptr;
    }
    // Taps category box `name` and waits until its strip has come in.
    void chooseCategory(const std::string& name) {
        driver().tap(driver().worldPosition(name));
        wait(kStripReady);
    }
    // Taps item `i` of the strip.
    void tapItem(std::size_t i) {
        Ubo::EventSprite* it = item(i);
        ASSERT_NE(it, nullptr) << "the strip has no item " << i;
        driver().tap(centreOf(it));
    }
    // Taps item `i` and waits until a flying decoration has landed.
    void applyItem(std::size_t i) {
        tapItem(i);
        wait(DecorationLayer::kFlightTime + 0.1);
    }
    // A tap on the candy head, `offset` from its centre.
    void tapHead(engine::Vec2 offset = {}) {
        ASSERT_NE(head(), nullptr);
        driver().tap(centreOf(head()) + offset);
    }

    engine::Sprite* head() { return screen() ? screen()->getCandyHead() : nullptr; }
    engine::ClippingNode* clip() { return screen() ? screen()->getDecorationClip() : nullptr; }
    engine::Sprite* shownCandy() {
        return head() ? dynamic_cast<engine::Sprite*>(head()->getChildByName("eatContainerCandy")) : nullptr;
    }
    engine::Sprite* stencil() { return clip() ? dynamic_cast<engine::Sprite*>(clip()->getStencil()) : nullptr; }
    engine::Sprite* stick() { return dynamic_cast<engine::Sprite*>(node("stickdec")); }
    std::vector<engine::Node*> pieces(const std::string& name) {
        std::vector<engine::Node*> found;
        if (clip())
            for (engine::Node* child : clip()->getChildren())
                if (child->getName() == name) found.push_back(child);
        return found;
    }

    // The picture file a sprite shows (its texture's path), or "".
    static std::string pictureOf(const engine::Sprite* sprite) {
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string{};
    }
    static std::string packaged(const std::string& name) {
        return engine::FileUtils::getInstance().fullPathForFilename(name);
    }

    long timesPlayed(const std::string& name) const {
        const std::vector<std::string> played = effectsPlayed();
        return std::count(played.begin(), played.end(), name);
    }
    long voicesPlayed() const { return timesPlayed(kTasty) + timesPlayed(kYummy); }
    std::vector<std::string> effectsSince(double absolute) const {
        std::vector<std::string> names;
        for (const auto& s : sounds(engine::AudioOp::PlayEffect, absolute)) names.push_back(s.name);
        return names;
    }

    double entered_ = 0;
    bool launched_ = false;
};

} // namespace decoratetest
