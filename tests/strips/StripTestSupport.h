#pragma once
// A running scene for the strip widgets, and a recorder of the clicks they report.
#include "GameFixture.h"

#include "strips/EventSprite.h"
#include "strips/MyBaseAdapter.h"
#include "strips/MyScollView.h"

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace striptest {

// Pictures of the packaged interface: 120 × 120 buttons and a larger candy (260 × 340).
inline const std::vector<std::string> kButtons = {"ui/btn_home.png", "ui/btn_next.png", "ui/btn_pre.png",
                                                  "ui/btn_reset.png", "ui/btn_ok.png",  "ui/btn_camera.png"};
inline constexpr const char* kCandy = "home/candy.png";

struct Click {
    Ubo::EventSprite* item;
    unsigned long index;
    Ubo::MyScollView* strip;
};

class StripFixture : public GameFixture {
protected:
    using GameFixture::GameFixture;

    void SetUp() override {
        GameFixture::SetUp();
        scene_ = engine::Scene::create();
        driver().director().runWithScene(scene_);
        driver().step();
        liveWithEmptyScene_ = engine::Ref::liveObjectCount();
    }

    // A strip of `paths` with the view at `origin` (lower left), added to the scene; its clicks are recorded.
    Ubo::MyScollView* makeStrip(engine::Size view, engine::Vec2 origin, engine::ContainerScrollView::Direction direction,
                                const std::vector<std::string>& paths, float space = 0) {
        Ubo::MyScollView* strip = Ubo::MyScollView::create(view.width, view.height);
        strip->setDirection(direction);
        strip->setSpace(space);
        strip->setPosition(origin);
        scene_->addChild(strip);
        strip->changeAdapter(recordingAdapter(paths));
        return strip;
    }

    Ubo::MyBaseAdapter* recordingAdapter(const std::vector<std::string>& paths) {
        Ubo::MyBaseAdapter* adapter = Ubo::MyBaseAdapter::create(paths);
        adapter->setItemClick([this](Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView* strip) {
            clicks_.push_back({item, index, strip});
        });
        return adapter;
    }

    // The world position of item `index`'s centre.
    static engine::Vec2 itemCentre(const Ubo::MyScollView* strip, std::size_t index) {
        const Ubo::EventSprite* item = strip->getItems().at(index).get();
        engine::Size s = item->getContentSize();
        return item->convertToWorldSpace({s.width / 2, s.height / 2});
    }

    // Takes everything off the scene, ends the frame and drops the cached pictures: true when as many objects live
    // as when the scene was empty.
    ::testing::AssertionResult nothingLeftAfterRemoving() {
        scene_->removeAllChildren();
        driver().step(2);
        engine::TextureCache::getInstance().removeUnusedTextures();
        std::int64_t left = engine::Ref::liveObjectCount() - liveWithEmptyScene_;
        if (left == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << left << " objects left";
    }

    engine::Scene* scene_ = nullptr;
    std::vector<Click> clicks_;

private:
    std::int64_t liveWithEmptyScene_ = 0;
};

} // namespace striptest
