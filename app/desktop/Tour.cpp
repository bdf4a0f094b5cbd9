#include "Tour.h"

#include "FoodData.h"

namespace {

// The tour from the launch to the flavour strip of the add-ingredients screen.
constexpr const char* kTourToTheMakeScreen = R"(# The built-in tour
wait 1.0
screenshot 01-loading-tent
wait 2.6
screenshot 02-loading-treats
wait 4.2
expect screen LoadingLayer
wait 0.6
screenshot 03-page-turn
wait 1.2
expect screen HomeLayer
wait 0.6
screenshot 04-home-candy
wait 3.0
screenshot 05-home
expect visible btn_play
tap btn_play
wait 1.8
screenshot 06-ad-interlude
wait 2.5
screenshot 07-after-play
wait 1.5
expect screen AddIngredients
expect visible water
expect visible sugar
screenshot 08-make-bowl
drag water limit 0.6
wait 0.6
screenshot 09-water-over-bowl
tilt 0.8 0 -0.6
wait 1.2
expect sound "sound/general/pour water.mp3"
screenshot 10-water-pouring
wait 2.0
expect sound "sound/general/bowl yum.mp3"
drag sugar limit 0.6
wait 0.6
tilt -0.8 0 -0.6
wait 1.2
expect sound "sound/general/pour sugar.mp3"
screenshot 11-sugar-pouring
wait 3.8
expect exists basket_strawberry
screenshot 12-basket-strip
)";

// The blender's strokes between the corners of the screen's scene (its "content", 640 x 960 at every frame size),
// brisk but never too fast, again and again until the mixture is done: its drops ("mixPointName", made by the
// first stroke) go at once then. How many strokes that takes depends on the screen (a larger screen stirs faster).
const char* const kTourStirs = R"(expect exists mixPointName
repeat until gone mixPointName within 120
drag blender content@620,20 0.4
drag blender content@620,940 0.4
drag blender content@20,20 0.4
drag blender content@20,940 0.4
end
)";

// Bites all over the eating screen's box, aimed at its nodes: on each lollipop's head (at 69, 222 of its place, a
// 138 x 296 box), one drag that begins low on the head and bites where the finger lifts, then across both
// compartments' candies (points of the box, "cotainer", whose 640 x 960 is the scene's).
std::string tourBites() {
    auto at = [](const std::string& node, int x, int y) {
        return node + "@" + std::to_string(x) + "," + std::to_string(y);
    };
    std::string bites;
    for (const char* place : {"candy1", "candy0", "candy2"})
        bites += "tap " + at(place, 39, 252) + "\ntap " + at(place, 99, 252) + "\ntap " + at(place, 39, 192) +
                 "\ndrag " + at(place, 99, 148) + " " + at(place, 69, 222) + " 0.3\ntap " + at(place, 99, 192) + "\n";
    for (int y : {477, 517, 552})
        for (int x = 100; x <= 540; x += 55) bites += "tap " + at("cotainer", x, y) + "\n";
    for (int y : {687, 717})
        for (int x = 100; x <= 540; x += 55) bites += "tap " + at("cotainer", x, y) + "\n";
    return bites;
}

// The eating screen after the box: eaten to the end, a keepsake picture kept, eaten again, then the next lollipop.
std::string tourEating() {
    return R"(tap btn_next
wait 0.1
expect file sprinkleCandy0.png
wait 1.4
screenshot 33-eat-interlude
wait 3.0
expect screen EatLayer
wait 2.8
expect visible cotainer
screenshot 34-eat-box
wait 1.6
)" + tourBites() + R"(wait 2.2
expect visible eat_again
expect visible btn_next
wait 1.2
screenshot 35-eaten
tap btn_camer
expect sound sound/camera.mp3
wait 0.6
screenshot 36-keepsake
tap btn_ablum
wait 0.6
expect visible pop_Text
screenshot 37-keepsake-kept
tap btn_ok
wait 0.5
tap btn_close
wait 0.5
tap eat_again
wait 0.1
expect screen EatLayer
wait 4.2
screenshot 38-eat-again
)" + tourBites() + R"(wait 2.2
expect visible btn_next
wait 1.2
tap btn_next
wait 1.5
screenshot 39-next-interlude
wait 3.0
expect screen AddIngredients
wait 1.0
screenshot 40-next-lollipop
)";
}

// The decoration screens. Candies and sprinkles are stamped at points of the lollipop's head ("eatContainerCandy", a
// 260 x 260 box), the candy box's back compartment is tapped at a point of the box ("cotainer"). The seed picks one
// of the items a strip shows without scrolling for each category (item0 of a lollipop strip is "none"), then the
// box's kind of candy; a second lollipop is decorated from the box's left place and flies into it.
std::string tourDecorating(std::uint64_t seed) {
    auto item = [seed](int category) { return "item" + std::to_string(1 + (seed / 8 + 3 * category) % 4); };
    return R"(wait 1.0
expect screen DecorationLayer
expect sound "sound/award stick_in.mp3"
wait 3.0
expect visible bg_1
screenshot 26-decorate-lollipop
tap coating
wait 1.2
expect visible icon_bg
screenshot 27-decorate-coatings
tap )" + item(0) + R"(
wait 1.0
expect sound sound/general/decoration_others.mp3
tap stick
wait 1.2
tap )" + item(1) + R"(
wait 1.0
tap candy
wait 1.2
tap )" + item(2) + R"(
wait 0.3
tap eatContainerCandy@65,102
tap eatContainerCandy@195,82
tap eatContainerCandy@130,232
expect sound sound/general/decoration_tap.mp3
tap sprinkle
wait 1.2
tap )" + item(3) + R"(
wait 0.3
tap eatContainerCandy@45,162
tap eatContainerCandy@215,162
tap eatContainerCandy@125,52
wait 0.5
screenshot 28-decorated
tap btn_next
wait 0.1
expect file candy0.png
wait 1.5
expect screen CandyBoxDecoration
expect sound sound/general/ingredients_fly_in.mp3
wait 2.0
expect visible shade
screenshot 29-candy-box
tap item)" + std::to_string(seed / 32 % 4) + R"(
wait 0.3
expect visible down
tap down
expect sound sound/general/decoration_sprinkle.mp3
tap down
tap cotainer@320,760
tap down
tap cotainer@320,760
wait 1.0
screenshot 30-candy-piles
tap candy1
wait 0.5
expect screen DecorationLayer
wait 3.5
tap candy
wait 1.2
tap )" + item(4) + R"(
wait 0.3
tap eatContainerCandy@75,92
tap eatContainerCandy@185,222
wait 0.5
screenshot 31-second-lollipop
tap btn_next
wait 0.1
expect file candy1.png
wait 0.2
expect screen CandyBoxDecoration
wait 1.3
expect sound sound/general/draw_success.mp3
screenshot 32-box-two-lollipops
)" + tourEating();
}

} // namespace

// The drags that bring basket `index` of the strip into view, then the tap on it. The strip shows three baskets;
// each drag (from one basket onto the one two places before it) moves it on by about two and a half.
std::string tourFlavourPick(std::size_t index) {
    const auto& names = FoodData::flavorNames;
    std::string script;
    const int drags = index <= 2 ? 0 : index <= 4 ? 1 : 2;
    for (int k = 0; k < drags; ++k)
        script += "drag basket_" + names[2 + 2 * k] + " basket_" + names[2 * k] + " 1.0\nwait 1.5\n";
    return script + "tap basket_" + names[index % names.size()] + "\n";
}

std::string tourScript(std::uint64_t seed) {
    const std::size_t flavour = static_cast<std::size_t>(seed % FoodData::flavorNames.size());
    return std::string(kTourToTheMakeScreen) + "# the seed picks the " + FoodData::flavorNames[flavour] + "\n" +
           tourFlavourPick(flavour) + R"(wait 1.3
screenshot 13-flavor-over-bowl
tilt 0.8 0 -0.6
wait 1.6
expect sound "sound/general/pour fruit.mp3"
screenshot 14-flavor-pouring
wait 2.9
expect sound "sound/general/celebrate.mp3"
screenshot 15-bowl-risen
wait 1.2
expect screen MixLayer
wait 0.6
screenshot 16-mix-page-turn
wait 3.4
expect sound sound/general/ingredients_fly_in.mp3
expect visible mixPrompt
screenshot 17-mix-tools
# the blender is chosen (dragged over the bowl) and stirs
drag blender bowl@296,350 0.6
wait 1.0
expect hidden mixPrompt
drag blender content@20,940 0.4
expect sound sound/general/blender.mp3
)" + kTourStirs + R"(screenshot 18-mix-stirred
wait until sound sound/general/celebrate.mp3 within 3
expect sound sound/general/celebrate.mp3
screenshot 19-mix-done
wait until screen SpoonedLayer within 5
wait 0.78
expect screen SpoonedLayer
wait 1.8
expect sound "sound/general/award stick_in.mp3"
wait 2.4
expect visible spoon
screenshot 20-spoon-ready
# the spoon's middle right of each mould and low on it, so its tip is over the mould
drag spoon mould0@153,15 0.6
expect sound "sound/general/scoop batter.mp3"
wait 1.4
expect sound "sound/general/add batter.mp3"
screenshot 21-spoon-one-mould
drag spoon mould2@153,15 0.6
wait 1.4
drag spoon mould1@153,15 0.6
wait 1.2
expect sound "sound/general/celebrate.mp3"
screenshot 22-spoon-done
wait 3.0
expect screen FrozenLayer
wait 1.5
expect sound "sound/general/fridge on.mp3"
wait 1.6
screenshot 23-fridge-shut
wait 1.4
expect sound "sound/general/fridge  off.mp3"
tap time
wait 0.2
expect sound "sound/general/timer start.mp3"
wait 3.0
screenshot 24-freezing
wait 3.55
expect sound "sound/Voice Over/well done.mp3"
# a long swipe across the door, to the left
drag openNode@360,272 openNode@200,272 0.3
expect sound "sound/general/fridge on.mp3"
wait 0.5
expect sound sound/general/celebrate.mp3
screenshot 25-moulds-out
wait 2.5
)" + tourDecorating(seed);
}
