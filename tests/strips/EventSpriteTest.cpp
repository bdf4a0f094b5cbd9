// A picture that reports the touches on it: claiming, moves, ends and cancels, its listener's life, priorities.
#include "StripTestSupport.h"

#include "TestTools.h"

#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

using namespace engine;
using namespace striptest;

namespace {

// Checks Ubo::EventSprite by touching sprites whose callbacks write words into a shared list, then
// comparing the whole sequence, so both missing and extra callbacks show up. The down callback
// decides by its return value whether a touch is claimed, and only a claimed touch goes on to
// moves and an end or cancel. Further tests follow the sprite's listener on and off the stage, the
// order between two overlapping sprites, and the factory functions with cached, rewritten, missing
// and damaged pictures.
class EventSpriteTest : public StripFixture {
protected:
    // A 120 × 120 button centred at `centre`, added to the scene, recording its callbacks as words.
    Ubo::EventSprite* recorded(Vec2 centre, const std::string& label = "") {
        Ubo::EventSprite* sprite = Ubo::EventSprite::create(kButtons[0]);
        sprite->setPosition(centre);
        // The tag comes back as the callbacks' int argument, so the word "down7" also shows that
        // it was passed through.
        sprite->setTag(7);
        // Captures the label by value, and each callback below holds its own copy of this lambda,
        // since they run long after this method has returned.
        auto note = [this, label](const std::string& what) { events_.push_back(label + what); };
        sprite->touchDownCallback = [this, note](Ubo::EventSprite*, int tag, Touch*) {
            note("down" + std::to_string(tag));
            // Read at the time of the touch, so a test can change the answer after the sprite has
            // been made.
            return allowDown_;
        };
        sprite->touchMoveCallback = [note](Ubo::EventSprite*, int, Touch*) { note("move"); };
        sprite->touchEndCallback = [note](Ubo::EventSprite*, int, Touch*) { note("end"); };
        sprite->touchCancelCallback = [note](Ubo::EventSprite*, int, Touch*) { note("cancel"); };
        scene_->addChild(sprite);
        return sprite;
    }

    std::vector<std::string> events_;
    bool allowDown_ = true;
};

using Words = std::vector<std::string>;

TEST_F(EventSpriteTest, ReportsMovesInsideAndEndsOrCancelsByWhereTheFingerLeaves) {
    recorded({320, 480}); // covers 260..380 × 420..540
    driver().touchDown({320, 480});
    driver().step();
    driver().touchMove({330, 490});
    driver().step();
    driver().touchMove({420, 490}); // outside: not reported
    driver().step();
    driver().touchUp({420, 490});
    driver().step();
    // The finger is lifted at x = 420, beyond the right edge at 380, so the touch finishes with a
    // cancel instead of an end.
    EXPECT_EQ(events_, (Words{"down7", "move", "cancel"}));

    events_.clear();
    driver().drag({{300, 460}, {420, 460}, {340, 460}}, 0.1); // out and back in
    // Only the first and last words are compared, because the number of moves in between depends
    // on how the drag is split into steps.
    EXPECT_EQ(events_.front(), "down7");
    EXPECT_EQ(events_.back(), "end");

    events_.clear();
    driver().touchDown({320, 480});
    driver().step();
    // The finger is still on the sprite here, so this cancel comes from the touch being cancelled,
    // not from where it was.
    driver().touchCancel({320, 480});
    driver().step();
    EXPECT_EQ(events_, (Words{"down7", "cancel"}));

    events_.clear();
    driver().tap({200, 480}); // beside it
    EXPECT_TRUE(events_.empty());
}

TEST_F(EventSpriteTest, ATouchTheDownCallbackRefusesIsNotClaimed) {
    recorded({320, 480});
    allowDown_ = false;
    driver().drag({{320, 480}, {330, 480}}, 0.1);
    // The refused touch is offered once and then produces neither a move nor an end, although the
    // finger stays on the sprite.
    EXPECT_EQ(events_, (Words{"down7"}));
}

TEST_F(EventSpriteTest, LockedMovesAreSilentUntilTheTouchEnds) {
    Ubo::EventSprite* sprite = recorded({320, 480});
    driver().touchDown({320, 480});
    driver().step();
    sprite->setLockMove(true);
    // At x = 330 the finger is still inside, so this move would be reported if moves were not
    // locked.
    driver().touchMove({330, 480});
    driver().step();
    driver().touchUp({330, 480});
    driver().step();
    EXPECT_EQ(events_, (Words{"down7", "end"}));
    // The lock lasts for one touch: the release cleared it without a call to setLockMove(false).
    EXPECT_FALSE(sprite->isLockMove());
}

TEST_F(EventSpriteTest, AHiddenOrDisabledSpriteTakesNothing) {
    Ubo::EventSprite* sprite = recorded({320, 480});
    sprite->setVisible(false);
    driver().tap({320, 480});
    sprite->setVisible(true);
    sprite->setEnable(false);
    EXPECT_FALSE(sprite->isEnable());
    driver().tap({320, 480});
    // One check covers both taps, the one on the hidden sprite and the one on the disabled sprite.
    EXPECT_TRUE(events_.empty());
    sprite->setEnable(true);
    driver().tap({320, 480});
    EXPECT_EQ(events_, (Words{"down7", "end"}));
}

TEST_F(EventSpriteTest, ItsListenerComesWithTheStageAndGoesWithIt) {
    // The RefPtr keeps the sprite alive while it has no parent; removeFromParent() would otherwise
    // drop the last reference.
    RefPtr<Ubo::EventSprite> sprite = Ubo::EventSprite::create(kButtons[0]);
    sprite->setPosition({320, 480});
    int ends = 0;
    sprite->touchEndCallback = [&](Ubo::EventSprite*, int, Touch*) { ++ends; };
    EXPECT_FALSE(sprite->isEnable()); // no listener before the first entry
    scene_->addChild(sprite);
    EXPECT_TRUE(sprite->isEnable());
    driver().tap({320, 480});
    EXPECT_EQ(ends, 1);

    sprite->removeFromParent(); // with cleanup: its listener goes
    EXPECT_FALSE(driver().director().getEventDispatcher()->hasListener(sprite->getListener()));
    driver().tap({320, 480});
    EXPECT_EQ(ends, 1);
    scene_->addChild(sprite); // and comes back
    driver().tap({320, 480});
    EXPECT_EQ(ends, 2);
    // The scene must hold the only remaining reference, or the sprite would outlive the removal
    // that is checked next.
    sprite.reset();
    EXPECT_TRUE(nothingLeftAfterRemoving());
}

TEST_F(EventSpriteTest, AFixedPriorityAndSwallowingPutTheBackSpriteFirst) {
    Ubo::EventSprite* back = recorded({320, 480}, "back-");
    recorded({320, 480}, "front-"); // drawn later, so in front
    driver().tap({320, 480});
    EXPECT_EQ(events_, (Words{"front-down7", "back-down7", "front-end", "back-end"})); // neither swallows

    events_.clear();
    back->setSwallowTouches(true);
    // A fixed priority of -1 is served ahead of sprites ordered by drawing. The back sprite then
    // sees the touch first, and because it swallows, the front one gets nothing.
    back->setTouchProtity(-1);
    driver().tap({320, 480});
    EXPECT_EQ(events_, (Words{"back-down7", "back-end"}));

    events_.clear();
    back->reAddListner(); // drawing order again: the front one sees it first, the back one still swallows after
    driver().tap({320, 480});
    EXPECT_EQ(events_, (Words{"front-down7", "back-down7", "front-end", "back-end"}));
}

TEST_F(EventSpriteTest, ASpriteMayRemoveItselfWhenItsTouchEnds) {
    Ubo::EventSprite* sprite = recorded({320, 480});
    // Replaces the recorded end callback with one that takes the sprite, and with it the listener,
    // off the stage while the touch is still being delivered. The sprite has to survive until this
    // callback returns.
    sprite->touchEndCallback = [this](Ubo::EventSprite* s, int, Touch*) {
        events_.push_back("end");
        s->removeFromParent();
    };
    driver().tap({320, 480});
    EXPECT_EQ(events_, (Words{"down7", "end"}));
    EXPECT_TRUE(nothingLeftAfterRemoving());
}

TEST_F(EventSpriteTest, WithoutTheCacheARewrittenPictureShowsAsItIsNow) {
    std::string path = temporaryFolder() + "candy0.png";
    // The two versions of the picture differ in size, so the content size tells which one a sprite
    // shows.
    ASSERT_TRUE(Image::createBlank(40, 20, {255, 0, 0, 255})->saveToFile(path));
    ASSERT_NE(Ubo::EventSprite::create(path), nullptr); // now cached at 40 × 20
    ASSERT_TRUE(Image::createBlank(30, 50, {0, 0, 255, 255})->saveToFile(path));
    // The file already holds the 30 × 50 picture, but create() still answers from the cache.
    EXPECT_EQ(Ubo::EventSprite::create(path)->getContentSize(), Size(40, 20));
    Ubo::EventSprite* fresh = Ubo::EventSprite::createWithNoCache(path);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getContentSize(), Size(30, 50));
    EXPECT_EQ(Ubo::EventSprite::createWithTex(fresh->getTexture())->getContentSize(), Size(30, 50));
    EXPECT_EQ(Ubo::EventSprite::createWithSpriteFrame(fresh->getSpriteFrame())->getContentSize(), Size(30, 50));
}

TEST_F(EventSpriteTest, NoPictureGivesNoSpriteAndSaysWhy) {
    struct Case {
        const char* name;
        // Wrapped in a function so that the sprite is created inside the loop, once the log
        // capture for its case is running.
        std::function<Ubo::EventSprite*()> make;
    };
    const std::vector<Case> cases = {
        {"missing file", [] { return Ubo::EventSprite::create("ui/no_such_picture.png"); }},
        {"missing file without cache", [] { return Ubo::EventSprite::createWithNoCache("ui/no_such_picture.png"); }},
        {"no texture", [] { return Ubo::EventSprite::createWithTex(nullptr); }},
        {"no frame", [] { return Ubo::EventSprite::createWithSpriteFrame(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_GE(log.count(LogLevel::Error), 1u);
    }
    std::string damaged = temporaryFolder() + "damaged.png";
    // This file exists and can be read but does not decode as an image, a different path from a
    // missing file.
    ASSERT_TRUE(FileUtils::writeText(damaged, "not a picture"));
    LogCapture log;
    EXPECT_EQ(Ubo::EventSprite::createWithNoCache(damaged), nullptr);
    EXPECT_TRUE(log.contains("damaged.png")) << log.text();
}

} // namespace
