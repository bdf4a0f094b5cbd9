#include "engine/platform/PortraitFrame.h"
#include "engine/platform/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(PortraitFrame, KeepsAPortraitShapeBetweenBarsOnAnySurface) {
    struct Case {
        Size surface;
        float aspect; // 0: the surface's own
        Size frame;
        Vec2 topLeft;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, {1080, 1920}, {0, 0}},            // 9:16 phone: all of it
        {{1536, 2048}, 0, {1536, 2048}, {0, 0}},            // 3:4 tablet
        {{900, 2100}, 0, {900, 2100}, {0, 0}},              // 9:21
        {{1920, 1080}, 0, {810, 1080}, {555, 0}},           // landscape desktop: 3:4 between bars
        {{1280, 800}, 0, {600, 800}, {340, 0}},             // a landscape frame asked of the program
        {{600, 2000}, 0, {600, 1400}, {0, 300}},            // narrower than 9:21
        {{0, 0}, 0, {0, 0}, {0, 0}},                        // nothing to draw on
        {{1024, 1024}, 2.0f / 3, {683, 1024}, {170, 0}},    // a 2:3 window in full screen keeps 2:3
        {{1366, 768}, 640.0f / 1136, {433, 768}, {466, 0}}, // the phone's shape on a laptop's full screen
        {{1280, 800}, 1280.0f / 800, {600, 800}, {340, 0}}, // a landscape shape asked for: 3:4
        {{500, 500}, -1, {214, 500}, {143, 0}},             // a broken aspect: the narrowest
    };
    for (const Case& c : cases) {
        const PortraitFrame f = c.aspect == 0 ? PortraitFrame::fit(c.surface) : PortraitFrame::fit(c.surface, c.aspect);
        const std::string where = std::to_string(c.surface.width) + "x" + std::to_string(c.surface.height) +
                                  " aspect " + std::to_string(c.aspect);
        EXPECT_EQ(f.size, c.frame) << where << ": " << f.size.width << "x" << f.size.height;
        EXPECT_EQ(f.topLeft, c.topLeft) << where << ": " << f.topLeft.x << "," << f.topLeft.y;
    }
}

TEST(WindowPlacement, TheWholeWindowFitsTheUsableAreaAtTheLargestSizeOfItsAspect) {
    const float phone = 640.0f / 1136;
    struct Case {
        const char* what;
        ScreenRect usable;
        WindowBorders borders;
        float aspect;
        ScreenRect inside;
    };
    const Case cases[] = {
        // 768 less a 30-point panel at the top; a 24-point title bar and 1-point borders.
        {"laptop", {0, 30, 1366, 738}, {24, 1, 1, 1}, phone, {482, 54, 402, 713}},
        {"large", {0, 0, 1920, 1160}, {24, 1, 1, 1}, phone, {640, 24, 639, 1135}},
        {"no borders", {0, 0, 1920, 1200}, {0, 0, 0, 0}, phone, {622, 0, 676, 1200}},
        {"landscape", {0, 0, 1366, 738}, {24, 1, 1, 1}, 1280.0f / 800, {112, 24, 1141, 713}},
        {"second display", {1920, 0, 1080, 1920}, {24, 1, 1, 1}, phone, {1926, 24, 1068, 1895}},
        {"tiny", {0, 0, 40, 40}, {24, 1, 1, 1}, phone, {1, 24, 64, 114}},
    };
    for (const Case& c : cases) {
        const ScreenRect got = placeWindow(c.usable, c.borders, c.aspect);
        EXPECT_EQ(got, c.inside) << c.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
        // Its outside is inside the area (when the area has room for the smallest window).
        if (c.usable.width >= kSmallestWindowSide + 2 && c.usable.height >= kSmallestWindowSide + 25) {
            EXPECT_GE(got.x - c.borders.left, c.usable.x) << c.what;
            EXPECT_GE(got.y - c.borders.top, c.usable.y) << c.what;
            EXPECT_LE(got.x + got.width + c.borders.right, c.usable.x + c.usable.width) << c.what;
            EXPECT_LE(got.y + got.height + c.borders.bottom, c.usable.y + c.usable.height) << c.what;
        }
        EXPECT_NEAR(float(got.width) / got.height, c.aspect, 0.01f) << c.what;
    }
}

} // namespace
