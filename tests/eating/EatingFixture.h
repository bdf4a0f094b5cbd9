#pragma once
// A plain stage for the eating pieces: a running scene with a "plate" layer moved off the origin (so every
// conversion between world, parent and eater space shows), food sprites of plain colour, and eaters that bite with
// this folder's round mask (tests/data/eating/, a known area) and the packaged crumbs and crunch they default to.
#include "GameFixture.h"
#include "RenderTestSupport.h"

#include "eating/CheckEatPercent.h"
#include "eating/EatSprite.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <string>
#include <vector>

namespace eating_test {

constexpr const char* kMask = "bite.png"; // an opaque disc
constexpr float kMaskSize = 60;
constexpr const char* kCrumbs = "biting.plist"; // the defaults
constexpr const char* kCrunch = "eat.mp3";
constexpr engine::Vec2 kPlateOrigin{100, 50};

inline int framesIn(double seconds) { return static_cast<int>(seconds / engine::HeadlessDriver::kStep + 0.5); }

class EatingFixture : public GameFixture {
protected:
    explicit EatingFixture(bool rendering = false) : GameFixture({640, 960}, rendering) {}

    void SetUp() override {
        GameFixture::SetUp();
        engine::FileUtils::getInstance().setSearchPaths(
            {"studio/", std::string(LOLLIPOP_SOURCE_DIR) + "/tests/data/eating/"});
        scene_ = engine::Scene::create();
        plate_ = engine::Layer::create();
        plate_->setPosition(kPlateOrigin);
        scene_->addChild(plate_.get());
        engine::Director::getInstance()->runWithScene(scene_.get());
        driver().step();
    }
    void TearDown() override {
        plate_.reset();
        scene_.reset();
        GameFixture::TearDown();
    }

    engine::Node* plate() const { return plate_.get(); }
    engine::Scene* scene() const { return scene_.get(); }

    // A plain-coloured food picture of `size` (one texture per colour and size).
    static engine::Sprite* food(engine::Size size, engine::Color4B colour = {230, 90, 140, 255}) {
        const std::string key =
            "food-" + describe(colour) + "-" + std::to_string(size.width) + "x" + std::to_string(size.height);
        engine::Texture2D* texture = makeTexture(key, static_cast<int>(size.width), static_cast<int>(size.height),
                                                 [colour](int, int) { return colour; });
        return engine::Sprite::createWithTexture(texture);
    }

    // An eater with this folder's bite, holding one food sprite with its lower left at `at`
    // (eater space), added to the plate. Self-measurement as asked.
    EatSprite* eater(engine::Size size, engine::Vec2 at, bool selfCheck = false, engine::Node* parent = nullptr) {
        EatSprite* eater = EatSprite::create();
        eater->maskPath = kMask;
        eater->setCheckEnable(selfCheck);
        engine::Sprite* sprite = food(size);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(at);
        eater->addSprite(sprite);
        (parent ? parent : plate())->addChild(eater);
        return eater;
    }

    // The world point of a point in the plate's space.
    static engine::Vec2 onPlate(engine::Vec2 point) { return kPlateOrigin + point; }

    // A finger put down, slid and lifted, a frame at each stage.
    void press(engine::Vec2 down, engine::Vec2 up) {
        driver().touchDown(down);
        driver().step();
        if (!(down == up)) {
            driver().touchMove((down + up) * 0.5f);
            driver().step();
            driver().touchMove(up);
            driver().step();
        }
        driver().touchUp(up);
        driver().step();
    }

    // The crumb effects in a node, in order.
    static std::vector<engine::ParticleSystem*> crumbsIn(engine::Node* parent) {
        std::vector<engine::ParticleSystem*> found;
        for (engine::Node* child : parent->getChildren())
            if (auto* crumbs = dynamic_cast<engine::ParticleSystem*>(child)) found.push_back(crumbs);
        return found;
    }

    int crunches() const {
        int count = 0;
        for (const std::string& effect : effectsPlayed()) count += effect == kCrunch;
        return count;
    }

private:
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Node> plate_;
};

} // namespace eating_test
