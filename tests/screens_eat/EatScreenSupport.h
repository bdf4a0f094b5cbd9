#pragma once
// The eating screen as a player meets it: pushed over the real candy box by its next button (through the ad
// interlude and the fade), or, where a test needs a particular set of saved pictures, alone in its scene after those
// pictures were written. Bites are touches through the headless driver. Screen time 0 is the frame the eating
// screen's enter transition finished. Keepsake pictures go into a pictures folder of the test's own.
#include "ParentGateSupport.h"
#include "../screens_box/BoxScreenSupport.h"

#include "EatLayer.h"

#include "RuntimePermission/DesktopPermissionRequester.h"
#include "eating/AblumLayer.h"
#include "eating/CheckEatPercent.h"
#include "eating/EatSprite.h"
#include "systemfunction/DesktopSystemPlatform.h"

#include "engine/render/Image.h"

#include <filesystem>

namespace eattest {

using screentest::kFrame;

inline const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";
inline const char* const kCrunch = "sound/eat 2.mp3";
inline const char* const kCamera = "sound/camera.mp3";
inline const char* const kPopUp = "sound/general/pop_up_open.mp3";
inline const char* const kAlbumShow = "sound/general/album_show.mp3";
inline const char* const kYummy = "sound/Voice Over/yummy.mp3"; // "eat_again"'s own sound

// Screen time: the food is made and the box flies in for 0.8 s at once, while the buttons fly in for 1.1 s; the
// box's bounce lasts 0.58 s and it settles in 0.05 s.
constexpr double kFoodMade = 0;
constexpr double kButtonsIn = 1.1;
constexpr double kBoxIn = kFoodMade + 0.8;
constexpr double kBoxSettled = kBoxIn + 0.58 + 0.05;
// The first measurement, the baseline, comes 2 s after the box is in.
constexpr double kBaseline = kBoxIn + 2.0;
// The album popup's "in" (24 frames) after its 0.01 s pause.
constexpr double kAlbumIn = 0.01 + 24.0 / 60 + 2 * kFrame;

namespace fs = std::filesystem;

class EatFixture : public boxtest::BoxFixture {
protected:
    using BoxFixture::BoxFixture;

    void SetUp() override {
        BoxFixture::SetUp();
        picturesFolder_ = temporaryFolder() + "pictures";
        DesktopSystemPlatform::getInstance().setPicturesFolder(picturesFolder_);
    }
    void TearDown() override {
        eating_.reset();
        DesktopSystemPlatform::getInstance().setPicturesFolder("");
        DesktopPermissionRequester::getInstance().setGranting(true);
        BoxFixture::TearDown();
    }

    // --- opening the screen ----------------------------------------------------------------------------------------

    // After `prepare` (and whatever pictures the test writes), the eating screen made by its class name, alone in a
    // scene without a transition.
    void openEatingAlone() {
        auto* made = dynamic_cast<EatLayer*>(DynObject::createDynObject("EatLayer"));
        ASSERT_NE(made, nullptr) << "EatLayer is not registered by its class name";
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(made);
        engine::Director::getInstance()->replaceScene(scene);
        waitForEating();
    }
    // A picture file of plain colour, as a screen of an earlier step would have left it.
    static void writePicture(const std::string& name, int wide, int high, engine::Color4B colour = {200, 40, 90, 255}) {
        ASSERT_TRUE(engine::Image::createBlank(wide, high, colour)->saveToFile(NodePicture::writablePath(name)));
    }
    // The two piles at the box screen's size (the box's 500 x 180 with 70 above), filled with plain colour.
    static void writePiles() {
        writePicture(CandyBoxDecoration::kFrontPile, 500, 250, {250, 200, 60, 255});
        writePicture(CandyBoxDecoration::kBackPile, 500, 250, {120, 200, 250, 255});
    }

    // The candy box played to its next button: a kind of candy dropped into both compartments, the second and the
    // third lollipop decorated (plain heads of two more flavours), then next, the interlude and the fade.
    void playBoxToEating(bool allLollipops = true) {
        openToStrip("banana");
        playOpenBoxToEating(allLollipops);
    }
    // The same on a box screen already open to its strip.
    void playOpenBoxToEating(bool allLollipops) {
        chooseKind(0);
        for (int i = 0; i < 2; ++i) driver().tap(frontOnly());
        chooseKind(2);
        for (int i = 0; i < 3; ++i) driver().tap(bothCompartments());
        if (allLollipops) {
            fillPlace(1, "grapes");
            fillPlace(2, "cherry");
        }
        runUntil(driver().now() + 1.5); // the candies have landed
        driver().tap(driver().worldPosition("btn_next"));
        waitForEating();
    }
    void fillPlace(int i, const std::string& flavor) {
        FoodData::setFlavor(flavor);
        driver().tap(onPlace(i, boxtest::kSpot));
        runUntil(driver().now() + boxtest::StandInLollipopScreen::kStay + 1.2);
        ASSERT_EQ(screen(), box_.get());
    }
    void waitForEating() {
        ASSERT_TRUE(stepUntil([this] { return eating() != nullptr; }, 8.0))
            << "the eating screen never came; running: " << driver().runningScreenName();
        eating_ = eating();
        eatingEntered_ = driver().now();
    }

    // The eating screen when it runs (not during a transition).
    EatLayer* eating() { return transition() ? nullptr : dynamic_cast<EatLayer*>(driver().runningScreen()); }
    double eatingTime() { return driver().now() - eatingEntered_; }
    void runEatingTo(double t) { runUntil(eatingEntered_ + t); }

    // Nodes of the eating screen's own scene file.
    engine::Node* eatNode(const std::string& name) {
        StudioLayer* scene = eating_ ? eating_->getStudioLayer() : nullptr;
        return scene ? scene->getNodeByName(name) : nullptr;
    }
    // The eater inside a node of the eating screen's scene (a compartment, a lollipop's "candy").
    EatSprite* eaterIn(engine::Node* part) {
        if (!part) return nullptr;
        for (engine::Node* child : part->getChildren())
            if (auto* eater = dynamic_cast<EatSprite*>(child)) return eater;
        return nullptr;
    }
    EatSprite* lollipopEater(int i) {
        engine::Node* place = eatNode("candy" + std::to_string(i));
        return place ? eaterIn(place->findDescendantByName("candy")) : nullptr;
    }
    // The middle of an eater's first food sprite, on screen.
    static engine::Vec2 foodCentre(const EatSprite* eater) {
        const engine::Sprite* food = eater->getFoodSprites().front().get();
        const engine::Size size = food->getContentSize();
        return food->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    static std::size_t bites(const EatSprite* eater) { return eater->getMaksLayer()->getChildrenCount(); }

    // A bite as a finger makes it: down on `from`, a few moves, up at `to`.
    void bite(engine::Vec2 from, engine::Vec2 to) {
        driver().touchDown(from);
        driver().step();
        driver().touchMove((from + to) * 0.5f);
        driver().step();
        driver().touchUp(to);
        driver().step();
    }

    // --- the album popup ---------------------------------------------------------------------------------------------

    AblumLayer* album() {
        if (!eating_) return nullptr;
        for (engine::Node* child : eating_->getChildren())
            if (auto* popup = dynamic_cast<AblumLayer*>(child)) return popup;
        return nullptr;
    }
    // The camera tapped and the popup in.
    AblumLayer* takePicture() {
        driver().tap(driver().worldPosition("btn_camer"));
        driver().step();
        AblumLayer* popup = album();
        if (popup) runUntil(driver().now() + kAlbumIn);
        return popup;
    }
    // A grown-ups' question that the button opens (the mail's) is answered rightly.
    void tapAlbumButton(const std::string& name) {
        driver().tap(album()->getStudioLayer()->getPosinWord(name));
        if (gatetest::openGate()) gatetest::passGate(driver());
        driver().step(3); // the permission's answer, then the album or the share on the frame after
    }

    // The files of a folder (none when there is no folder), sorted.
    static std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string albumFolder() const { return picturesFolder_ + "/" + AblumLayer::mailTitle; }
    static std::string shareFolder() { return NodePicture::writablePath(AblumLayer::kShareFolder); }

    engine::RefPtr<EatLayer> eating_;
    double eatingEntered_ = 0;
    std::string picturesFolder_;
};

} // namespace eattest
