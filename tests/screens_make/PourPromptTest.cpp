// What tells the player how to pour an ingredient that waits in its pouring place: on a device with a motion sensor
// the tilting phone, which turns and points the way that pours; without one (a computer, a touch screen without a
// sensor) a finger tapping the ingredient, where a tap pours. For the water, the sugar and the basket.
#include "MakeScreenSupport.h"

#include "engine/platform/ArrowKeyTilt.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace screentest;
using namespace maketest;

namespace {

const char* const kIngredients[] = {"water", "sugar", "flavor"};

const char* pourSound(const std::string& ingredient) {
    return ingredient == "water" ? kPourWater : ingredient == "sugar" ? kPourSugar : kPourFruit;
}

// Which way the tilt prompt's picture says to turn as drawn (unmirrored): the arrow's head lies at the end it turns
// to, so the upper corner with the head holds more of the picture than the other.
bool pictureTurnsRight() {
    RefPtr<Image> picture =
        Image::createWithFile(FileUtils::getInstance().fullPathForFilename("PNG/2/gravityPrompt.png"));
    if (!picture) {
        ADD_FAILURE() << "the tilt prompt's picture does not load";
        return false;
    }
    const int width = picture->getWidth(), height = picture->getHeight();
    auto covered = [&](int fromX, int toX) {
        int count = 0;
        for (int y = 0; y < height * 45 / 100; ++y) // top row first
            for (int x = fromX; x < toX; ++x) count += picture->getData()[(y * width + x) * 4 + 3] > 128;
        return count;
    };
    const int left = covered(0, width / 3), right = covered(width - width / 3, width);
    EXPECT_GT(std::abs(left - right), width * height / 100) << "the arrow's head shows on neither side";
    return right > left;
}

class PourPromptFixture : public MakeScreenFixture {
protected:
    // Opens the screen and brings the ingredient to its pouring place: dragged onto the bowl, or (the basket) tapped
    // on the strip after the two first pours; then long enough for the glide and the prompt's first round.
    void bringToItsPouringPlace(const std::string& ingredient) {
        openScreen();
        if (ingredient == "flavor") {
            pourWaterAndSugarAndWaitForTheStrip();
            ASSERT_NE(basket("strawberry"), nullptr);
            bringIntoView("strawberry");
            driver().tap(worldCentre(basket("strawberry")));
            driver().advance(0.7); // the jump over the bowl
        } else {
            runMakeTo(2.0);
            dragOntoTheBowl(ingredient);
        }
        driver().advance(1.0);
    }
    // Whether the prompt showed at some frame of the next `seconds`.
    bool showsWithin(const std::string& prompt, double seconds) {
        bool shown = false;
        for (int frame = 0; frame < std::lround(seconds * 60); ++frame) {
            driver().step();
            shown = shown || driver().isShown(prompt);
        }
        return shown;
    }
    bool pourStartsWithin(const std::string& ingredient, double seconds) {
        return waitForSound(pourSound(ingredient), driver().now(), seconds) >= 0;
    }
    void tiltTo(bool right) {
        driver().tilt(arrowKeyTilt(!right, right, false, false));
        driver().step();
    }
    void layFlat() {
        driver().tilt(arrowKeyTilt(false, false, false, false));
        driver().step();
    }
};

class TapPrompt : public PourPromptFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(TapPrompt, WithoutAMotionSensorAFingerTapsTheIngredientAndATapThereIsThePour) {
    const std::string ingredient = GetParam();
    driver().setMotionSensor(false);
    bringToItsPouringPlace(ingredient);
    Node* finger = node("tapPrompt");
    ASSERT_NE(finger, nullptr);
    EXPECT_NE(finger->getActionByTag(BaseMakeLayer::kTapPromptTag), nullptr);
    EXPECT_EQ(node("gravityPrompt")->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr);

    // The tip's lowest point over a round of the finger's float is where it taps.
    Vec2 tip;
    bool shown = false;
    for (int frame = 0; frame < 60; ++frame) {
        driver().step();
        EXPECT_FALSE(driver().isShown("gravityPrompt")) << "no phone to tilt where there is no sensor";
        if (!driver().isShown("tapPrompt")) continue;
        const Vec2 at = driver().worldPosition("tapPrompt");
        if (!shown || at.y < tip.y) tip = at;
        shown = true;
    }
    ASSERT_TRUE(shown) << "the finger never showed over the waiting " << ingredient;
    Node* waiting = node(ingredient);
    ASSERT_EQ(finger->getParent(), waiting->getParent());
    EXPECT_GT(finger->getLocalZOrder(), waiting->getLocalZOrder()) << "drawn over the ingredient, not hidden by it";
    const Vec2 onIngredient = waiting->convertToNodeSpace(tip);
    const Size size = waiting->getContentSize();
    EXPECT_TRUE(std::fabs(onIngredient.x - size.width / 2) < size.width / 4 &&
                std::fabs(onIngredient.y - size.height / 2) < size.height / 4)
        << "the finger taps " << onIngredient.x << ", " << onIngredient.y << " of the " << ingredient << " ("
        << size.width << " x " << size.height << ")";

    driver().tap(tip);
    EXPECT_TRUE(pourStartsWithin(ingredient, 1.0)) << "a tap where the finger taps pours";
    EXPECT_FALSE(driver().isShown("tapPrompt"));
    EXPECT_EQ(finger->getActionByTag(BaseMakeLayer::kTapPromptTag), nullptr) << "the pour ends the prompt";
}

INSTANTIATE_TEST_SUITE_P(Ingredients, TapPrompt, ::testing::ValuesIn(kIngredients),
                         [](const auto& info) { return std::string(info.param); });

class TiltPrompt : public PourPromptFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(TiltPrompt, WithAMotionSensorThePhonePointsTheWayThatPoursAndTheOtherWayPoursNothing) {
    const std::string ingredient = GetParam();
    driver().setMotionSensor(true);
    bringToItsPouringPlace(ingredient);
    Node* phone = node("gravityPrompt");
    ASSERT_NE(phone->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr);
    EXPECT_EQ(node("tapPrompt")->getActionByTag(BaseMakeLayer::kTapPromptTag), nullptr);

    // The turn the phone makes on screen (positive is clockwise: to the right) over a whole round of the prompt.
    float turn = 0;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        driver().step();
        EXPECT_FALSE(driver().isShown("tapPrompt")) << "the sensor's player is shown the tilt";
        if (std::fabs(phone->getRotation()) > std::fabs(turn)) turn = phone->getRotation();
    }
    ASSERT_GT(std::fabs(turn), 20.0f) << "the phone never turned";
    const bool turnsRight = turn > 0;
    const bool mirrored = phone->getScaleX() < 0;
    EXPECT_EQ(pictureTurnsRight() != mirrored, turnsRight) << "the arrow points against the phone's turn";

    tiltTo(!turnsRight);
    EXPECT_FALSE(pourStartsWithin(ingredient, 1.5)) << "tilted against the prompt";
    layFlat();
    tiltTo(turnsRight);
    EXPECT_TRUE(pourStartsWithin(ingredient, 1.5)) << "tilted as the prompt shows";
    EXPECT_FALSE(driver().isShown("gravityPrompt"));
}

INSTANTIATE_TEST_SUITE_P(Ingredients, TiltPrompt, ::testing::ValuesIn(kIngredients),
                         [](const auto& info) { return std::string(info.param); });

using PourPromptTest = PourPromptFixture;

TEST_F(PourPromptTest, ASensorNoticedWhileTheFingerTapsKeepsItAndTheNextIngredientShowsTheTilt) {
    driver().setMotionSensor(false);
    bringToItsPouringPlace("water");
    ASSERT_NE(node("tapPrompt")->getActionByTag(BaseMakeLayer::kTapPromptTag), nullptr);
    driver().setMotionSensor(true); // a browser's first reading
    EXPECT_TRUE(showsWithin("tapPrompt", 2.0)) << "the prompt does not change under the child's eyes";
    EXPECT_EQ(node("gravityPrompt")->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr);
    tiltTowards("water");
    ASSERT_TRUE(pourStartsWithin("water", 1.5));
    driver().advance(3.0); // the pour is over and touches are back

    dragOntoTheBowl("sugar");
    driver().advance(1.0);
    EXPECT_NE(node("gravityPrompt")->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr);
    EXPECT_FALSE(showsWithin("tapPrompt", 2.0));
}

} // namespace
