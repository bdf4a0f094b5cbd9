#pragma once
#include "eating/FoodPicture.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/PictureCache.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class ClippingNode;
class Event;
class Image;
class Sprite;
class Touch;
} // namespace engine

// Food that is eaten bite by bite: a full-screen node holding one or more food sprites. A touch that starts on the
// food shows crumbs there; where the finger lifts, a bite-shaped hole is cut into the food with a darker rim around
// it, and a crunch plays.
//
// Two inverted clipping nodes do the cutting. The top clip holds the food and leaves out every full-size bite mask;
// under it the down clip holds darker copies of the food and leaves out the masks at 85 %, so the copy shows only as
// a ring at the edge of each hole. Bites stay until reset().
//
// It can measure itself every 2 s (the eaten fraction since its first measurement goes to the check callback); an
// owner that measures several eaters together switches that off and uses CheckEatPercent.
class EatSprite : public engine::Node {
public:
    using CheckCallback = std::function<void(float eatenFraction)>;
    using BiteStartCallback = std::function<void(engine::Vec2 worldPoint)>;

    static constexpr float kCheckInterval = 2.0f;
    static constexpr float kMaskAlphaThreshold = 0.05f;
    static constexpr float kRimMaskScale = 0.85f; // the darker copy shows between 85 % and 100 % of a bite
    static constexpr float kDarkerShade = 0.8f;   // the darker copy's colour
    static constexpr int kCrumbsZOrder = 15;      // in the parent, over the food
    static constexpr float kAutoBiteGap = 0.5f;   // seconds between the bites of autoEatSelf
    static constexpr int kAutoBites = 6;
    static constexpr const char* kDefaultMask = "eat.png";
    static constexpr const char* kDefaultParticle = "biting.plist";
    static constexpr const char* kDefaultSound = "eat.mp3";

    static EatSprite* create();
    bool init() override;

    // A food sprite (kept), drawn in the top clip. Its position is in this node's space.
    virtual void addSprite(engine::Sprite* sprite);
    // A sprite tinted to 80 % of its colour, drawn in the down clip (the rim of the holes).
    virtual void addDownSprite(engine::Sprite* sprite);
    // One self-measurement (scheduled every 2 s while self-check is on): the first one is the baseline, every later
    // one reports the eaten fraction. Does nothing while bites or self-check are off.
    virtual void checkEatStatus(float dt);
    // The food whole again (served again after fadeAway too): no bites, no pending automatic bites, no baseline;
    // self-measurement starts over.
    virtual void reset();
    virtual bool getEnable() const { return enabled; }
    virtual void setEnable(bool enable) { enabled = enable; }
    virtual bool getCheckEnable() const { return checkEnabled; }
    // Off: no self-measurement is scheduled (one already scheduled is dropped). On: scheduled while on stage.
    virtual void setCheckEnable(bool enable);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool onTouchBegin(engine::Touch* touch, engine::Event* event);

    // A darker copy of every food sprite (same frame, placement, z-order and flips) in the down clip. Call it after
    // the last addSprite.
    void CloneSprite();
    // The visible pixels of a picture (see FoodPicture).
    std::uint64_t calcute(const engine::Image* image) const { return FoodPicture::countVisiblePixels(image); }
    // 1 - remaining / total of the self-measurements; 0 before the first one.
    float getEatPercentage() const;
    // Eats the largest food sprite by itself: six big bites half a second apart, from the top row to the bottom
    // row, with crumbs and no sound.
    void autoEatSelf();
    // The food is finished: it takes no more bites (so no more crumbs), and what is left of it, rims included,
    // fades out over `seconds` and is then hidden, so no bits of it stay behind.
    void fadeAway(float seconds);
    bool isFadingAway() const { return fadingAway; }
    engine::Node* getMaksLayer() const { return maskLayer.get(); }
    engine::Node* getDownMaskLayer() const { return downMaskLayer.get(); }

    const std::vector<engine::RefPtr<engine::Sprite>>& getFoodSprites() const { return foodSprites; }
    std::uint64_t getTotalCount() const { return totalCount; }
    std::uint64_t getRemainingCount() const { return remainingCount; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentTransform,
               std::uint32_t parentFlags) override;
    // How often the picture of the clips was drawn (once, then once per change).
    std::uint64_t getPictureRedrawCount() const { return clipPicture.getRedrawCount(); }

    // Set by the owner right after creation. An empty particle file shows no crumbs, an empty sound plays none.
    std::string maskPath = kDefaultMask;
    std::string particlePath = kDefaultParticle;
    std::string soundPath = kDefaultSound;
    CheckCallback checkCallback;
    BiteStartCallback biteStartCallback;

protected:
    EatSprite() = default;
    ~EatSprite() override;

private:
    struct BiteMasks {
        engine::Vec2 anchor{0.5f, 0.5f};
        float topScale = 1;
        float downScale = kRimMaskScale;
    };
    // Crumbs at a world point, in the parent, when there is a parent and a particle file.
    void showCrumbs(engine::Vec2 worldPoint, const engine::Vec2* anchor);
    // One mask in each mask layer at a world point.
    void cutBite(engine::Vec2 worldPoint, const BiteMasks& masks);
    void scheduleSelfCheck();
    engine::Sprite* largestFoodSprite() const;

    bool enabled = true;
    bool checkEnabled = true;
    bool fadingAway = false;
    engine::RefPtr<engine::Node> maskLayer;
    engine::RefPtr<engine::Node> downMaskLayer;
    std::vector<engine::RefPtr<engine::Sprite>> foodSprites;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    std::uint64_t totalCount = 0;
    std::uint64_t remainingCount = 0;
    engine::RefPtr<engine::ClippingNode> topClip;
    engine::RefPtr<engine::ClippingNode> downClip;
    FoodPicture picture;
    engine::PictureCache clipPicture;
};
