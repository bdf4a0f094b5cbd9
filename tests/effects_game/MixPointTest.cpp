// The ring-of-drops emitter of the mixing bowl: burst timing, drop life, the ring's geometry, re-timing, stopping,
// and a missing drop picture.
#include "EffectsGameSupport.h"

#include "MixPoint.h"

#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <numbers>
#include <vector>

using namespace engine;
using namespace effects_game_test;

namespace {

const std::string kDrop = "particles/drop.png";

// Common setup for the emitter tests. placeEmitter puts a configured emitter on a new stage, the
// test calls run on it, and ringFrames or runUntil then steps the driver while the emitter's
// children are watched, since each thrown drop is a child of the emitter.
class MixPointTest : public EffectsGameFixture {
protected:
    // Picture and position are set before the emitter joins the stage, and run is left to the test
    // so that it picks the moment from which frames count. The returned pointer is not retained
    // here, so a test must not use it once the stage has been replaced.
    MixPoint* placeEmitter(Vec2 at = {320, 480}) {
        Layer* stage = showStage();
        MixPoint* emitter = MixPoint::create();
        emitter->setPointPath(kDrop);
        emitter->setPosition(at);
        stage->addChild(emitter);
        return emitter;
    }

    // Steps frame by frame for `seconds`; the frame numbers (from 1) in which a ring was thrown.
    std::vector<int> ringFrames(MixPoint* emitter, double seconds) {
        std::vector<int> frames;
        // Drops already in flight go in first so that they are not taken for a new ring. Holding
        // them by RefPtr also keeps removed drops alive; otherwise a new drop could get the
        // address of an old one and be missed by the pointer comparison.
        std::vector<RefPtr<Node>> seen(emitter->getChildren().begin(), emitter->getChildren().end());
        for (int frame = 1; frame <= framesIn(seconds); ++frame) {
            driver().step();
            int fresh = 0;
            for (Node* child : emitter->getChildren())
                if (std::find(seen.begin(), seen.end(), child) == seen.end()) {
                    seen.emplace_back(child);
                    ++fresh;
                }
            if (fresh > 0) {
                // Checked in each frame with new drops, so a partial ring fails here, and so do
                // two rings thrown in the same frame.
                EXPECT_EQ(fresh, 10) << "a ring is ten drops";
                frames.push_back(frame);
            }
        }
        return frames;
    }
};

// One interval handed to run, with the flight time in seconds expected for it. The name becomes
// the suffix of the test's name.
struct DropLifeCase {
    const char* name;
    float interval;
    double life;
};
// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of its raw bytes.
void PrintTo(const DropLifeCase& c, std::ostream* out) { *out << c.name; }

class MixPointDropLife : public MixPointTest, public ::testing::WithParamInterface<DropLifeCase> {};

TEST_P(MixPointDropLife, DropsLiveHalfTheIntervalWithinAFifthToHalfASecond) {
    MixPoint* emitter = placeEmitter();
    emitter->run(GetParam().interval);
    // The first ring comes only after the interval has been exceeded, so the wait allows 0.2 s
    // more than the interval.
    ASSERT_TRUE(runUntil([&] { return emitter->getChildrenCount() > 0; }, GetParam().interval + 0.2));
    // The references keep the drops readable after the emitter has let them go; parent and opacity
    // are checked on them below.
    std::vector<RefPtr<Node>> ring(emitter->getChildren().begin(), emitter->getChildren().end());
    ASSERT_EQ(ring.size(), 10u);
    emitter->stop(); // no further rings to confuse the count

    int framesAlive = 0;
    // The cap of 120 frames, two seconds, ends the loop if a drop is never removed; the life check
    // below then fails, as no case expects more than 0.5 s.
    while (ring.front()->getParent() && framesAlive < 120) {
        driver().step();
        ++framesAlive;
    }
    EXPECT_NEAR(framesAlive * kFrame, GetParam().life, 1.5 * kFrame);
    for (const RefPtr<Node>& drop : ring) {
        EXPECT_EQ(drop->getParent(), nullptr) << "every drop of the ring is removed at the end of its flight";
        EXPECT_EQ(drop->getOpacity(), 0) << "faded out on the way";
    }
}

// Expected life is half the interval, held between 0.2 and 0.5 s: 1.0 gives 0.5, 0.2 gives 0.1 and
// is raised to 0.2, 3.0 gives 1.5 and is cut to 0.5, 0.1 gives 0.05 and is raised to 0.2.
INSTANTIATE_TEST_SUITE_P(Intervals, MixPointDropLife,
                         ::testing::Values(DropLifeCase{"OneSecond", 1.0f, 0.5}, DropLifeCase{"Short", 0.2f, 0.2},
                                           DropLifeCase{"Long", 3.0f, 0.5}, DropLifeCase{"VeryShort", 0.1f, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixPointTest, ThrowsARingEachTimeMoreThanTheIntervalHasPassed) {
    MixPoint* emitter = placeEmitter();
    emitter->run(1.0f);
    // 3.6 s are 216 frames, enough for three rings, as a fourth would be due in frame 244. The
    // count starts from zero after each ring; carrying the spare frame over would bring the second
    // ring in frame 121 instead of 122.
    std::vector<int> frames = ringFrames(emitter, 3.6);
    // More than one second: the 61st frame after the last ring (the first counts from the first frame).
    EXPECT_EQ(frames, (std::vector<int>{61, 122, 183}));
}

TEST_F(MixPointTest, RunningAgainOnlyChangesTheInterval) {
    MixPoint* emitter = placeEmitter();
    emitter->run(1.0f);
    driver().advance(0.5); // 30 frames counted towards the first ring
    emitter->run(1.0f);
    emitter->run(0.41f); // 25 frames a ring (24 frames are 0.4 s)
    EXPECT_TRUE(emitter->isBursting());
    // 1.2 s are 72 frames: one ring at once, then one every 25 frames, with the next due in frame
    // 76.
    std::vector<int> frames = ringFrames(emitter, 1.2);
    // Not restarted: the time already counted stays, and one schedule, not three, throws rings.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 1) << "30 frames counted already exceed the new interval";
    EXPECT_EQ(frames, (std::vector<int>{1, 26, 51}));
}

TEST_F(MixPointTest, RingIsTenDropsAroundTheEmitterFlyingStraightOutwards) {
    MixPoint* emitter = placeEmitter();
    emitter->run(1.0f);
    ASSERT_TRUE(runUntil([&] { return emitter->getChildrenCount() > 0; }, 1.2));
    std::vector<RefPtr<Node>> ring(emitter->getChildren().begin(), emitter->getChildren().end());
    ASSERT_EQ(ring.size(), 10u);

    // Kept in step with ring by index, so the flight can later be measured from each drop's own
    // starting point.
    std::vector<Vec2> starts;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        Node* drop = ring[i];
        // In the emitter's own space (content size 0: its anchor is its origin).
        Vec2 p = drop->getPosition();
        starts.push_back(p);
        float distance = p.length();
        EXPECT_GE(distance, 140.0f - 0.01f) << i;
        EXPECT_LE(distance, 159.0f + 0.01f) << i;
        // Drop k (from 1) sits at 36k degrees counter-clockwise from straight up.
        float a = 36.0f * static_cast<float>(i + 1) * std::numbers::pi_v<float> / 180;
        // Straight up is (0, 1). For the first drop, at 36 degrees, this gives about (-0.59,
        // 0.81), up and to the left.
        Vec2 outwards{-std::sin(a), std::cos(a)};
        EXPECT_NEAR(p.normalized().x, outwards.x, 1e-3f) << i;
        EXPECT_NEAR(p.normalized().y, outwards.y, 1e-3f) << i;
        float scale = drop->getScale();
        // The scale must be a whole number of tenths from 0.5 to 0.9: 0.7 gives 7 and passes,
        // while 0.75 gives 7.5 and is half a step off.
        EXPECT_TRUE(std::fabs(scale * 10 - std::round(scale * 10)) < 1e-3f && scale >= 0.5f - 1e-4f &&
                    scale <= 0.9f + 1e-4f)
            << scale;
        float rotation = drop->getRotation();
        EXPECT_EQ(rotation, std::floor(rotation));
        EXPECT_GE(rotation, 0);
        EXPECT_LE(rotation, 359);
    }
    emitter->stop();
    driver().advance(0.4); // near the end of the 0.5 s flight
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (!ring[i]->getParent()) continue;
        Vec2 moved = ring[i]->getPosition() - starts[i];
        // At an even pace, 0.4 s of a 0.5 s flight over 25 units would cover 20, which lies
        // between the two bounds.
        EXPECT_GT(moved.length(), 15.0f) << i;
        EXPECT_LE(moved.length(), 25.0f + 0.01f) << i;
        // The dot product of two unit vectors is 1 only when they point the same way, so this
        // catches any sideways drift.
        EXPECT_NEAR(moved.normalized().dot(starts[i].normalized()), 1.0f, 1e-3f) << "straight outwards " << i;
    }
}

TEST_F(MixPointTest, StopEndsTheRingsWhileThrownDropsFlyOnAndFade) {
    MixPoint* emitter = placeEmitter();
    emitter->run(0.5f);
    ASSERT_TRUE(runUntil([&] { return emitter->getChildrenCount() > 0; }, 0.7));
    emitter->stop();
    EXPECT_FALSE(emitter->isBursting());
    EXPECT_EQ(emitter->getChildrenCount(), 10u) << "drops already thrown stay";
    Vec2 before = emitter->getChildren().front()->getPosition();
    // An interval of 0.5 s gives a life of 0.25 s, 15 frames, so after five frames all ten drops
    // must still be there.
    driver().step(5);
    ASSERT_EQ(emitter->getChildrenCount(), 10u);
    EXPECT_NE(emitter->getChildren().front()->getPosition(), before) << "they keep flying";
    EXPECT_LT(emitter->getChildren().front()->getOpacity(), 255);

    driver().advance(3.0);
    EXPECT_EQ(emitter->getChildrenCount(), 0u) << "no ring after stop; the last one is gone";
}

TEST_F(MixPointTest, MissingDropPictureThrowsNothingAndSaysSoOnce) {
    MixPoint* emitter = placeEmitter();
    emitter->setPointPath("PNG/mix/nothing_drop.png");
    LogCapture log;
    emitter->run(0.2f);
    // Several rings fall due in this time, which is what makes the single warning below
    // meaningful.
    driver().advance(2.0);
    EXPECT_EQ(emitter->getChildrenCount(), 0u);
    // A picture that cannot be loaded does not stop the schedule; that is why setting a new path
    // is enough further down, without another run.
    EXPECT_TRUE(emitter->isBursting());
    EXPECT_TRUE(log.contains("PNG/mix/nothing_drop.png")) << log.text();
    EXPECT_EQ(log.count(LogLevel::Warning, "MixPoint"), 1u) << log.text();
    EXPECT_EQ(log.count(LogLevel::Warning, "sprite"), 1u) << "tried once, not for every drop of every ring:\n"
                                                          << log.text();

    emitter->setPointPath(kDrop); // a new picture is tried again
    // The running interval of 0.2 s ends once within these 18 frames. Drops live 0.2 s as well, so
    // rings do not pile up and the count is that of one ring.
    driver().advance(0.3);
    EXPECT_EQ(emitter->getChildrenCount(), 10u);
}

TEST_F(MixPointTest, NothingIsLeftWhenTheBowlGoes) {
    showStage();
    // Loaded before the baseline is counted; otherwise the cached picture would look like a leak.
    TextureCache::getInstance().addImage(kDrop); // the cache keeps the picture for the next stir
    driver().step();
    // Counted with one empty stage showing, so the test must end with an empty stage as well for
    // the numbers to match.
    const std::int64_t steady = Ref::liveObjectCount();
    {
        MixPoint* emitter = placeEmitter();
        emitter->run(0.2f);
        driver().advance(1.0);
        // Drops must really be in flight here, or the final count would say nothing about them.
        ASSERT_GT(emitter->getChildrenCount(), 0u);
    }
    showStage(); // the bowl's screen goes, drops in flight with it
    driver().step(2);
    EXPECT_EQ(Ref::liveObjectCount(), steady);
}

} // namespace
