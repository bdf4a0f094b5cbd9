// Where one frame's drawing differs from the last one's: the pixels that can differ, and no more than a few others.
#include "engine/render/FrameDamage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

Quad square(float x, float y, float size) {
    Quad q;
    q.bl.x = x, q.bl.y = y;
    q.br.x = x + size, q.br.y = y;
    q.tl.x = x, q.tl.y = y + size;
    q.tr.x = x + size, q.tr.y = y + size;
    return q;
}

FrameDamage::QuadLook look(std::uint64_t texture) {
    FrameDamage::QuadLook l;
    l.textureSerial = texture;
    return l;
}

// A backdrop clear, then three squares of one picture at x = 0, 100, 200 (size 10), then one of another picture.
FrameDamage::Frame scene(const std::function<void(std::vector<Quad>&)>& change = {}) {
    std::vector<Quad> quads{square(0, 0, 10), square(100, 0, 10), square(200, 0, 10)};
    if (change) change(quads);
    FrameDamage::Frame frame;
    frame.addClear({1, {0, 0, 0, 1}, 1, 0, 0xFF});
    frame.addQuads(look(1), quads.data(), quads.size());
    const Quad last = square(300, 300, 20);
    frame.addQuads(look(2), &last, 1);
    return frame;
}

// A quad that differs damages the bounds of its whole run (one draw call) in both frames: the other quads of the
// call may be rounded differently by the rasteriser; the other run's quad stays out.
struct Case {
    const char* name;
    FrameDamage::Frame now;
    bool whole, changed;
    Rect area; // when changed
};

TEST(FrameDamage, DamagesWhatDiffersAndNoMore) {
    const FrameDamage::Frame before = scene();
    FrameDamage::Frame recoloured = scene();
    recoloured.clearLooks[0].color.g = 1;
    FrameDamage::Frame stencilled = scene();
    stencilled.addStencil({});
    FrameDamage::Frame otherPicture = scene();
    otherPicture.quadLooks[1].textureSerial = 7;
    FrameDamage::Frame clipped = scene();
    clipped.addClipping(true);
    FrameDamage::Frame scissored = scene();
    scissored.addScissor({0, 0, 50, 50});
    const Case cases[] = {
        {"the same frame", scene(), false, false, {}},
        {"one square moved", scene([](auto& q) { q[1] = square(110, 5, 10); }), false, true, {0, 0, 210, 15}},
        {"two squares moved apart", scene([](auto& q) { q[0] = square(0, 50, 10), q[2] = square(200, 50, 10); }),
         false, true, {0, 0, 210, 60}},
        {"one square gone", scene([](auto& q) { q.erase(q.begin() + 1); }), false, true, {0, 0, 210, 10}},
        {"one square more", scene([](auto& q) { q.insert(q.begin() + 1, square(50, 50, 5)); }), false, true,
         {0, 0, 210, 55}},
        {"a square's colour", scene([](auto& q) { q[2].tl.color.r = 9; }), false, true, {0, 0, 210, 10}},
        {"the last quad's picture", otherPicture, false, true, {300, 300, 20, 20}},
        {"the clear colour", recoloured, true, false, {}},
        {"a stencil state more", stencilled, true, false, {}},
        {"a clipping scope more", clipped, true, false, {}},
        {"a scissor more", scissored, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameDamage::Result result = FrameDamage::compare(before, c.now);
        EXPECT_EQ(result.whole, c.whole);
        EXPECT_EQ(result.changed, c.changed);
        if (c.changed) {
            EXPECT_FLOAT_EQ(result.area.getMinX(), c.area.getMinX());
            EXPECT_FLOAT_EQ(result.area.getMinY(), c.area.getMinY());
            EXPECT_FLOAT_EQ(result.area.getMaxX(), c.area.getMaxX());
            EXPECT_FLOAT_EQ(result.area.getMaxY(), c.area.getMaxY());
        }
    }
}

// Swapping two quads of different pictures that overlap changes the pixels where they overlap.
TEST(FrameDamage, OrderOfOverlappingQuadsCounts) {
    FrameDamage::Frame before, now;
    const Quad a = square(0, 0, 10), b = square(5, 5, 10);
    before.addQuads(look(1), &a, 1);
    before.addQuads(look(2), &b, 1);
    now.addQuads(look(2), &b, 1);
    now.addQuads(look(1), &a, 1);
    const FrameDamage::Result result = FrameDamage::compare(before, now);
    ASSERT_TRUE(result.changed);
    EXPECT_FLOAT_EQ(result.area.getMinX(), 0);
    EXPECT_FLOAT_EQ(result.area.getMaxX(), 15);
}

} // namespace
