// The skyline packer: rectangles never overlap, never leave the area, fill it well, and one that cannot fit says so.
#include "engine/render/SkylinePacker.h"

#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <vector>

using engine::SkylinePacker;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: with one
// spanning x 0 to 16 and the next starting at 16, 16 < 16 is false.
bool overlap(const SkylinePacker::Place& a, const SkylinePacker::Place& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct MixCase {
    const char* name;
    int smallest, largest; // side lengths drawn between these
    double leastOccupancy;  // once the first rectangle no longer fits
};

TEST(SkylinePacker, PlacesDoNotOverlapAndStayInside) {
    const MixCase cases[] = {
        {"icons", 8, 40, 0.6},
        {"mixed pictures", 10, 300, 0.45},
        {"strips", 4, 200, 0.45},
    };
    for (const MixCase& c : cases) {
        SkylinePacker packer(1024, 1024);
        // A fixed seed gives the same rectangles on each run, so a failure can be repeated.
        engine::Random random(11);
        std::vector<SkylinePacker::Place> placed;
        // The first refusal ends the loop; 2000 is an upper bound.
        for (int i = 0; i < 2000; ++i) {
            int w = static_cast<int>(random.range(float(c.smallest), float(c.largest)));
            int h = static_cast<int>(random.range(float(c.smallest), float(c.largest)));
            auto place = packer.insert(w, h);
            if (!place) break;
            // The size must come back as it was asked for, so the packer may not turn a rectangle
            // to make it fit.
            EXPECT_EQ(place->width, w);
            EXPECT_EQ(place->height, h);
            EXPECT_GE(place->x, 0) << c.name;
            EXPECT_GE(place->y, 0) << c.name;
            EXPECT_LE(place->x + w, 1024) << c.name;
            EXPECT_LE(place->y + h, 1024) << c.name;
            for (const SkylinePacker::Place& other : placed)
                ASSERT_FALSE(overlap(*place, other)) << c.name << ": rectangle " << placed.size() << " overlaps";
            placed.push_back(*place);
        }
        EXPECT_GT(placed.size(), 10u) << c.name;
        // Measured at the first refusal, when smaller rectangles might still fit. That is why
        // mixes with large pieces have a lower bound than the icons.
        EXPECT_GE(packer.occupancy(), c.leastOccupancy) << c.name << " packs loosely";
    }
}

TEST(SkylinePacker, EqualSquaresFillTheAreaExactly) {
    SkylinePacker packer(64, 64);
    // Sixteen squares of 16 make a 4 by 4 grid, exactly 64 by 64, so not one may be placed with a
    // gap.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(packer.insert(16, 16)) << "square " << i;
    EXPECT_FALSE(packer.insert(16, 16)) << "the area is full";
    EXPECT_FALSE(packer.insert(1, 1));
    EXPECT_DOUBLE_EQ(packer.occupancy(), 1.0);
}

TEST(SkylinePacker, WhatCannotFitIsRefused) {
    SkylinePacker packer(100, 50);
    EXPECT_FALSE(packer.insert(101, 10)) << "too wide";
    EXPECT_FALSE(packer.insert(10, 51)) << "too high";
    EXPECT_FALSE(packer.insert(0, 10)) << "empty";
    // This also shows that the refused requests used up no space.
    ASSERT_TRUE(packer.insert(100, 50)) << "exactly the area";
    EXPECT_FALSE(packer.insert(1, 1));
}

TEST(SkylinePacker, ARectangleGoesIntoTheLowestGap) {
    SkylinePacker packer(100, 100);
    auto tall = packer.insert(30, 80);
    auto low = packer.insert(30, 10);
    ASSERT_TRUE(tall && low);
    EXPECT_EQ(low->y, 0) << "beside the tall one, not on top of it";
    EXPECT_EQ(low->x, 30);
    auto wide = packer.insert(70, 20); // only fits on top of the low one and what is right of it
    ASSERT_TRUE(wide);
    // At x 30 the rectangle rests on the low one at y 10 and ends at 30 + 70 = 100, exactly the
    // width. Starting at x 0 it would rest on the tall one at y 80, which is higher.
    EXPECT_EQ(wide->x, 30);
    EXPECT_EQ(wide->y, 10);
}

} // namespace
