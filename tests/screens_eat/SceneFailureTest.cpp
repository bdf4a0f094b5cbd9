// Damaged copies of the eating screen's and the album popup's scene files: the log names what is missing, input
// never stays off, and the player can still leave: back to the candy box, or home by the home button or the back
// key.
#include "EatScreenSupport.h"

#include "DamagedScene.h"

#include "engine/events/EventDispatcher.h"

using namespace engine;
using namespace eattest;

namespace {

// Runs the eating screen and its album popup on scene files with one node removed, or with no
// valid scene at all, and checks that play can go on. The damaged copy is put in the temporary
// folder before the screen opens, so that the screen loads it in place of the good one. Each test
// then looks for the expected warning, checks that input is on, and uses what remains: biting,
// leaving, or saving and closing.
bool inputOn() { return Director::getInstance()->getEventDispatcher()->isEnabled(); }

struct BrokenScene {
    const char* name;
    const char* removedNode; // null: not a scene file at all
    // Matched as a part of the captured log text, so it need not be the whole message.
    const char* named;       // what the log says
};
// GoogleTest finds this by argument type and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const BrokenScene& b, std::ostream* out) { *out << b.name; }

class EatSceneFailureTest : public EatFixture, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(EatSceneFailureTest, TheScreenSaysWhatIsMissingGivesInputBackAndLetsThePlayerLeave) {
    prepare();
    ASSERT_TRUE(
        damagedscene::shadowScene(temporaryFolder(), EatLayer::kSceneFile, "EatLayer.json", GetParam().removedNode));
    // Capturing starts before the screen is made, because the warnings are expected while its
    // scene is loaded and set up.
    LogCapture log(LogLevel::Warning);
    openMadeScreen();
    runScreenTo(boxtest::kStripIn + 0.1);
    playOpenBoxToEating(false);
    runEatingTo(kBoxSettled + 0.1);
    EXPECT_TRUE(log.contains(GetParam().named)) << log.text();
    EXPECT_TRUE(inputOn()) << "input never stays off";
    // Goes over the eaters that were made, so a lollipop lost with its node is not demanded here;
    // each one that exists must still take a bite.
    for (const RefPtr<EatSprite>& eater : eating_->getEaters()) {
        bite(foodCentre(eater.get()), foodCentre(eater.get()));
        EXPECT_GE(bites(eater.get()), 1u) << "what is there can be eaten";
    }

    // The way out depends on what survived: the back button if present, otherwise home, otherwise
    // the back key. Cases that keep btn_pre end here, and just the others reach the start-over
    // question.
    if (eatNode("btn_pre")) {
        driver().tap(driver().worldPosition("btn_pre"));
        driver().step(2);
        ASSERT_EQ(screen(), box_.get()) << "back still leads to the candy box";
        return;
    }
    if (eatNode("btn_home")) driver().tap(driver().worldPosition("btn_home"));
    else driver().backKey();
    driver().step();
    ASSERT_NE(dialog(), nullptr) << "home and the back key still ask to start over";
    answer("btn_yes");
    ASSERT_TRUE(stepUntil([this] { return !homeEntries_.empty(); }, 8.0)) << "yes leads home";
}

// The lambda turns each case name into part of the test name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Broken, EatSceneFailureTest,
    ::testing::Values(BrokenScene{"NotASceneFile", nullptr, "EatLayer.csb"},
                      BrokenScene{"NoBox", "cotainer", "EatLayer: EatLayer.csb has no \"cotainer\""},
                      BrokenScene{"NoBackButton", "btn_pre",
                                  "has no \"btn_pre\": there is no way back to the candy box"},
                      BrokenScene{"NoFirstLollipopHead", "candy", "has no \"candy\" in \"candy0\""},
                      BrokenScene{"NoFrontCompartment", "box1_2", "has no \"box1_2\": its candy pile is left out"},
                      BrokenScene{"NoButtons", "uiLayer", "has no \"btn_pre\""}),
    [](const auto& info) { return std::string(info.param.name); });

class AlbumSceneFailureTest : public EatFixture {};

TEST_F(AlbumSceneFailureTest, WithoutItsSceneFileThereIsNoPopupAndTheScreenGoesOn) {
    prepare();
    fs::create_directories(temporaryFolder() + "popLayer");
    ASSERT_TRUE(
        damagedscene::shadowScene(temporaryFolder(), AblumLayer::kSceneFile, "popLayer/albumLayer.json", nullptr));
    writePiles();
    LogCapture log(LogLevel::Warning);
    openEatingAlone();
    runEatingTo(kBoxSettled + kFrame);
    driver().tap(driver().worldPosition("btn_camer"));
    driver().step(2);
    EXPECT_EQ(album(), nullptr);
    EXPECT_TRUE(log.contains("EatLayer: no album popup could be made")) << log.text();
    EXPECT_TRUE(inputOn());
    // Taking a picture needs the buttons out of the way, so a failed popup must leave them visible
    // or the player could not go on.
    EXPECT_TRUE(eatNode("uiLayer")->isVisible());
    EatSprite* lollipop = lollipopEater(0);
    // A bite that lands shows that touches really reach the food, beyond the dispatcher merely
    // being enabled.
    bite(foodCentre(lollipop), foodCentre(lollipop));
    EXPECT_EQ(bites(lollipop), 1u);
}

TEST_F(AlbumSceneFailureTest, WithoutItsPhotoFrameThePopupStillSavesAndCloses) {
    prepare();
    // Just the frame node is removed; the spelling has to match the scene file's node name
    // exactly.
    ASSERT_TRUE(
        damagedscene::shadowScene(temporaryFolder(), AblumLayer::kSceneFile, "popLayer/albumLayer.json", "contanier"));
    LogCapture log(LogLevel::Warning);
    openEatingAlone();
    runEatingTo(kBoxSettled + kFrame);
    ASSERT_NE(takePicture(), nullptr);
    EXPECT_TRUE(log.contains("has no \"contanier\": the photo is not shown")) << log.text();
    tapAlbumButton("btn_ablum");
    EXPECT_EQ(filesIn(albumFolder()).size(), 1u) << "the picture is kept all the same";
    answer("btn_ok");
    // The dialog must be gone before the popup's close button is tapped, so that the tap is meant
    // for the popup and not for the dialog.
    ASSERT_TRUE(stepUntil([this] { return dialog() == nullptr; }, 2.0));
    driver().tap(album()->getStudioLayer()->getPosinWord("btn_close"));
    ASSERT_TRUE(stepUntil([this] { return album() == nullptr; }, 1.0));
    EXPECT_TRUE(inputOn());
}

} // namespace
