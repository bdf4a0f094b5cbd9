// Frame animations: which frame shows when, loops, and the original picture coming back.
#include "RenderTestSupport.h"

#include "engine/actions/Animate.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Plays frame animations on a sprite under a headless driver and checks which of four known frames
// shows at a given moment. The fixture puts a sprite with a picture of its own into a running
// scene, and shown() turns the sprite's current frame into an index, so tests compare plain
// numbers. Time advances either through the driver, which steps running actions, or by calling
// update() on the animation directly.
class FrameAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Texture2D* strip = makeTexture("strip", 40, 10, [](int x, int) { return Color4B{std::uint8_t(x * 6), 0, 0, 255}; });
        // Four 10x10 cuts side by side: frame 2 starts at x = 20.
        for (int i = 0; i < 4; ++i) frames_.push_back(SpriteFrame::create(strip, {float(i) * 10, 0, 10, 10}));
        // Twice the frames' size, so the content size alone tells which kind of picture is on.
        Texture2D* still = makeTexture("still", 20, 20, [](int, int) { return kWhite; });
        sprite_ = Sprite::createWithTexture(still);
        scene_->addChild(sprite_);
        driver_->step(); // the scene enters; actions run from the next frame
    }
    void TearDown() override { driver_.reset(); }

    // The index of the frame the sprite shows, -1 for none of them.
    int shown() const {
        for (std::size_t i = 0; i < frames_.size(); ++i)
            if (sprite_->getCurrentSpriteFrame() == frames_[i]) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<HeadlessDriver> driver_;
    Scene* scene_ = nullptr;
    Sprite* sprite_ = nullptr;
    std::vector<RefPtr<SpriteFrame>> frames_;
};

TEST_F(FrameAnimation, EachFrameShowsForItsDelayUnits) {
    // Delay units 1 + 2 + 1 make 4, times 0.1 s is 0.4 s; the middle frame holds from 0.1 to 0.3
    // s.
    Animation* animation = Animation::create();
    animation->addSpriteFrame(frames_[0], 1);
    animation->addSpriteFrame(frames_[1], 2);
    animation->addSpriteFrame(frames_[2], 1);
    animation->setDelayPerUnit(0.1f);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite_->runAction(animate);
    // Times just after each step of 1/60 s; frames change at 0.1 s and 0.3 s.
    struct Moment {
        // Total since the start, not an increment. The changes are due at steps 6 and 18, so the
        // samples sit on either side of them, where rounding cannot matter; 30 lies past the end
        // at step 24.
        int frames;
        int expected;
    } moments[] = {{1, 0}, {5, 0}, {7, 1}, {17, 1}, {19, 2}, {23, 2}, {30, 2}};
    int stepped = 0;
    for (const Moment& m : moments) {
        driver_->step(m.frames - stepped);
        stepped = m.frames;
        EXPECT_EQ(shown(), m.expected) << "after " << m.frames << " frames";
    }
    // Without a restore request the last frame stays on after the action ends.
    EXPECT_EQ(sprite_->getContentSize(), (Size{10, 10}));
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(FrameAnimation, LoopsStartOverAndRestoreTheOriginalPicture) {
    Animation* animation = Animation::createWithSpriteFrames({frames_[0], frames_[1]}, 0.1f, 3);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite_->runAction(animate);
    std::vector<int> seen;
    // 2 frames x 0.1 s x 3 loops is 0.6 s, or 36 steps.
    for (int f = 0; f < 36; ++f) {
        driver_->step();
        // Records changes only, so each stretch of one frame counts once.
        if (seen.empty() || seen.back() != shown()) seen.push_back(shown());
    }
    // Three loops of 0, 1; then the sprite shows its own picture again (none of the frames).
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1, 0, 1, -1}));
    EXPECT_EQ(sprite_->getContentSize(), (Size{20, 20}));
    EXPECT_EQ(sprite_->getTexture()->getPixelsWide(), 20);
}

TEST_F(FrameAnimation, ProgressCanBeSetDirectlyAndReversed) {
    Animation* animation = Animation::createWithSpriteFrames({frames_[0], frames_[1], frames_[2], frames_[3]}, 0.25f);
    Animate* animate = Animate::create(animation);
    // Started by hand rather than run on the node, so only the update() calls below set the
    // progress.
    animate->startWithTarget(sprite_);
    // Each frame covers a quarter: 0.3 x 4 = 1.2 gives frame 1, and 0.5 already belongs to frame
    // 2. Progress may also jump back, and 1.0 stays on the last frame.
    const std::pair<float, int> progress[] = {{0.0f, 0}, {0.3f, 1}, {0.99f, 3}, {0.5f, 2}, {1.0f, 3}};
    for (auto [t, expected] : progress) {
        animate->update(t);
        EXPECT_EQ(shown(), expected) << "t = " << t;
    }
    Animate* backwards = animate->reverse();
    ASSERT_NE(backwards, nullptr);
    backwards->startWithTarget(sprite_);
    backwards->update(0.0f);
    EXPECT_EQ(shown(), 3);
}

TEST_F(FrameAnimation, NodeThatIsNotASpriteIsLeftAlone) {
    LogCapture log;
    Node* plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(Animate::create(Animation::createWithSpriteFrames({frames_[0]}, 0.1f)));
    // Ten steps outlast the 0.1 s animation, yet just one warning may be logged.
    driver_->step(10);
    EXPECT_EQ(log.count(LogLevel::Warning, "animation"), 1u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

} // namespace
