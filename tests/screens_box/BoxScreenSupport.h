#pragma once
// The candy box screen as a player meets it: opened by its class name after the first lollipop was saved, candy
// kinds tapped in the strip, the compartments and the places tapped through the headless driver. Screen time 0 is
// the frame the screen was entered. The lollipop screen is played by a stand-in that saves its picture and goes
// back, as the real one does.
#include "../screens/ScreenTestSupport.h"

#include "ScopedScreenClass.h"

#include "AddSprinkle.h"
#include "CandyBoxDecoration.h"
#include "FoodData.h"
#include "LoadingLayer.h"

#include "helpers/ActionHelper.h"
#include "helpers/NodePicture.h"
#include "core/DynObject.h"
#include "core/StudioLayer.h"
#include "strips/EventSprite.h"
#include "strips/MyScollView.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <string>
#include <vector>

namespace boxtest {

using screentest::kFrame;

inline const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";
inline const char* const kPlaced = "sound/general/draw_success.mp3";
inline const char* const kDrop = "sound/general/decoration_sprinkle.mp3";
inline const char* const kReset = "sound/7.reset.mp3";
inline const char* const kChoose = "sound/other/category_selection_1.mp3";
inline const char* const kButton = "sound/general/button_general.mp3";

// The box flies in for 1.25 s; then "showIcon" (18 frames) and the strip's 0.5 s slide.
constexpr double kBoxLands = 1.25;
constexpr double kStripIn = kBoxLands + 0.3 + 0.5;
// A place's spot, in its own coordinates, and a point on it well away from the spot (in both compartments' columns).
inline const engine::Vec2 kSpot{68.9f, 147.81f};
inline const engine::Vec2 kAwayFromSpot{69, 280};

// Draws the plain candy head of the lollipop's flavour into `name` in the writable folder, with the lollipop
// screen's margin of 45 on each side (in logic-only runs the picture is blank but has its size). Its size.
inline engine::Size saveLollipopPicture(const std::string& name, float margin = 45) {
    engine::RefPtr<engine::Sprite> head = engine::Sprite::create(FoodData::getDecorationCandy());
    if (!head) return {};
    const engine::Size size{head->getContentSize().width + 2 * margin, head->getContentSize().height + 2 * margin};
    engine::RefPtr<engine::Node> frame = engine::Node::create();
    frame->setContentSize(size);
    head->setPosition({size.width / 2, size.height / 2});
    frame->addChild(head.get());
    return NodePicture::save(frame.get(), size, name) ? size : engine::Size{};
}

// What the lollipop screen is to the candy box: it saves the lollipop under the record's file name, records the
// stick, and goes back to the box (a pop, no transition) a moment after it has appeared.
class StandInLollipopScreen : public BaseStepLayer {
public:
    static constexpr float kStay = 0.5f;
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInLollipopScreen()); }
    static inline int opened = 0;
    void onEnterTransitionDidFinish() override {
        BaseStepLayer::onEnterTransitionDidFinish();
        ++opened;
        ActionHelper::delayFunc(kStay, this, [] {
            const std::string name = FoodData::getSaveFileName();
            saveLollipopPicture(name);
            FoodData::saveStickPath(name.substr(0, name.rfind('.')), FoodData::kDefaultStick);
            engine::Director::getInstance()->popScene();
        });
    }
};

// What the eating screen is to the candy box: a step screen to open on top.
class StandInEatingScreen : public BaseStepLayer {
public:
    static DynObject* createObject() { return engine::createInitialised(new (std::nothrow) StandInEatingScreen()); }
};

class BoxFixture : public screentest::ScreenFixture {
protected:
    using ScreenFixture::ScreenFixture;

    void SetUp() override {
        ScreenFixture::SetUp();
        StandInLollipopScreen::opened = 0;
    }
    void TearDown() override {
        box_.reset(); // while the engine that made it is still there
        ScreenFixture::TearDown();
    }

    // Launches, installs the game-wide home button and back key, saves the first lollipop (unless told not to)
    // and shows the screen made by its class name alone in a scene without a transition.
    void openScreen(const std::string& flavor = "banana", bool firstLollipop = true) {
        prepare(flavor, firstLollipop);
        openMadeScreen();
    }
    // As the lollipop screen leaves the game when it moves on to the box.
    void prepare(const std::string& flavor = "banana", bool firstLollipop = true) {
        launch();
        LoadingLayer::installGlobalHandlers();
        FoodData::initData();
        FoodData::setFlavor(flavor);
        if (firstLollipop) firstPicture_ = saveLollipopPicture("candy0.png");
    }
    void openMadeScreen() {
        auto* made = dynamic_cast<CandyBoxDecoration*>(DynObject::createDynObject("CandyBoxDecoration"));
        ASSERT_NE(made, nullptr) << "CandyBoxDecoration is not registered by its class name";
        box_ = made;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(made);
        engine::Director::getInstance()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([this] { return screen() != nullptr; }, 1.0));
        entered_ = driver().now();
    }
    // The box screen when it is the running screen (not during a transition).
    CandyBoxDecoration* screen() {
        return transition() ? nullptr : dynamic_cast<CandyBoxDecoration*>(driver().runningScreen());
    }
    double screenTime() { return driver().now() - entered_; }
    void runScreenTo(double t) { runUntil(entered_ + t); }
    // Opens the screen and waits for the strip of candy kinds.
    void openToStrip(const std::string& flavor = "banana") {
        openScreen(flavor);
        runScreenTo(kStripIn + 0.1);
    }

    // Nodes of the box screen's own scene file (a pushed screen may have nodes of the same names).
    engine::Node* boxNode(const std::string& name) { return box_->getStudioLayer()->getNodeByName(name); }
    engine::ui::Widget* place(int i) { return dynamic_cast<engine::ui::Widget*>(boxNode("candy" + std::to_string(i))); }
    engine::Node* partOf(const std::string& placeName, const std::string& part) {
        engine::Node* p = boxNode(placeName);
        return p ? p->findDescendantByName(part) : nullptr;
    }
    static engine::Vec2 world(const engine::Node* n) {
        return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    engine::Vec2 onPlace(int i, engine::Vec2 local) { return place(i)->convertToWorldSpace(local); }

    // Strip item `i`, and a tap on it.
    Ubo::EventSprite* item(std::size_t i) {
        Ubo::MyScollView* strip = box_->getStrip();
        if (!strip || i >= strip->getItems().size()) return nullptr;
        return strip->getItems()[i].get();
    }
    void chooseKind(std::size_t i) {
        Ubo::EventSprite* it = item(i);
        ASSERT_NE(it, nullptr) << "no candy kind " << i;
        const engine::Size size = it->getContentSize();
        driver().tap(it->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    // A tap with nothing but compartments under it: over the front wall, below the back compartment's column.
    engine::Vec2 frontOnly() { return boxNode("box1_2")->convertToWorldSpace({250, 150}); }
    // Above the places' tops, in the middle, over "candy0" (which is no button): both compartments' columns.
    engine::Vec2 bothCompartments() { return boxNode("box1_2")->convertToWorldSpace({250, 440}); }

    std::size_t candies(const AddSprinkle* pile) const { return pile ? pile->getChildrenCount() : 0; }

    // Steps `seconds`, noting the deepest scene stack seen.
    void runWatchingStack(double seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i) {
            driver().step();
            deepestStack_ = std::max(deepestStack_, engine::Director::getInstance()->getSceneCount());
        }
    }

    // The file of the picture a sprite shows now.
    static std::string pictureOf(const engine::Node* node) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string{};
    }
    static engine::Size pictureSize(const engine::Node* node) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        if (!sprite || !sprite->getTexture()) return {};
        return {float(sprite->getTexture()->getPixelsWide()), float(sprite->getTexture()->getPixelsHigh())};
    }
    static bool written(const std::string& name) { return engine::FileUtils::fileExistsAt(NodePicture::writablePath(name)); }

    long timesPlayed(const std::string& name) const {
        const std::vector<std::string> played = effectsPlayed();
        return std::count(played.begin(), played.end(), name);
    }

    engine::RefPtr<CandyBoxDecoration> box_;
    engine::Size firstPicture_;
    double entered_ = 0;
    std::size_t deepestStack_ = 0;
};

} // namespace boxtest
