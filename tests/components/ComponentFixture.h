#pragma once
// A small stage for the components: a scene file written by the test (sprites of known sizes, sounds, a timeline),
// loaded into a StudioLayer that runs alone in a scene, and helpers that touch nodes as a player does.
#include "tests/framework/FrameworkFixture.h"

#include "components/OrvComponent.h"

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <utility>
#include <vector>

namespace components_test {

using framework_test::json;

// Looping and one-shot sounds that are packaged with the game.
inline const std::string kLoopSound = "sound/general/loading_3.mp3";
inline const std::string kShotSound = "sound/general/button_general.mp3";

inline json soundChild(const std::string& file, bool loop) {
    return {{"name", "Audio"}, {"components", {{{"type", "audio"}, {"name", "Audio"}, {"file", file}, {"loop", loop}}}}};
}

// What a component's subscriptions saw, in order: "key" or "key:value".
struct EventLog {
    std::vector<std::string> entries;

    // Subscribes to each key; every call appends the key and, when the subscription carries a value, the value.
    void listen(OrvComponent* component, const std::vector<std::string>& keys) {
        for (const std::string& key : keys)
            component->addListners(key, [this](OrvComponent*, OperateListner* l) { entries.push_back(describe(l)); });
    }
    static std::string describe(const OperateListner* l) {
        const DynAny& data = l->getData();
        if (const int* i = data.get<int>()) return l->getKey() + ":" + std::to_string(*i);
        if (const float* f = data.get<float>()) return l->getKey() + ":" + std::to_string(*f);
        if (const engine::Vec2* v = data.get<engine::Vec2>())
            return l->getKey() + ":(" + std::to_string(static_cast<int>(std::lround(v->x))) + "," +
                   std::to_string(static_cast<int>(std::lround(v->y))) + ")";
        return l->getKey();
    }
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
    }
    std::vector<std::string> take() { return std::exchange(entries, {}); }
};

class ComponentFixture : public framework_test::FrameworkFixture {
protected:
    void TearDown() override {
        layer_.reset();
        framework_test::FrameworkFixture::TearDown();
    }

    // A picture of that size (one file per size) for sprites of known content size.
    std::string picture(int width, int height) {
        return writePicture("pic" + std::to_string(width) + "x" + std::to_string(height) + ".png", width, height);
    }
    json spriteNode(const std::string& name, float x, float y, int width, int height, json children = json::array()) {
        json node = framework_test::sprite(name, x, y, picture(width, height));
        if (!children.empty()) node["children"] = std::move(children);
        return node;
    }

    // Writes the scene, loads it without layout into a StudioLayer and runs it as the only scene (one frame runs,
    // so the layer has finished entering the stage).
    StudioLayer* stage(json children, json timeline = nullptr) {
        std::string file = writeScene("stage.csb", framework_test::sceneSource(std::move(children), std::move(timeline)));
        StudioLayer* layer = StudioLayer::createNoLayout(file);
        EXPECT_NE(layer, nullptr);
        layer_ = layer;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        if (director().getRunningScene()) director().replaceScene(scene);
        else director().runWithScene(scene);
        driver().step();
        return layer;
    }
    StudioLayer* layer() const { return layer_.get(); }
    engine::Node* node(const std::string& name) {
        engine::Node* n = layer_ ? layer_->getNodeByName(name) : nullptr;
        EXPECT_NE(n, nullptr) << name;
        return n;
    }

    // World point of a fraction of the node's content rectangle ((0.5, 0.5) = its middle).
    engine::Vec2 at(const std::string& name, engine::Vec2 fraction = {0.5f, 0.5f}) {
        engine::Node* n = node(name);
        if (!n) return {};
        const engine::Size& s = n->getContentSize();
        return n->convertToWorldSpace({s.width * fraction.x, s.height * fraction.y});
    }

    // A finger put down at `from`, moved in `steps` equal moves (one frame each) to `to`; not lifted.
    void press(engine::Vec2 from) {
        driver().touchDown(from);
        driver().step();
        finger_ = from;
    }
    void moveTo(engine::Vec2 to, int steps = 1) {
        engine::Vec2 from = finger_;
        for (int i = 1; i <= steps; ++i) {
            driver().touchMove(from + (to - from) * (static_cast<float>(i) / steps));
            driver().step();
        }
        finger_ = to;
    }
    void lift() {
        driver().touchUp(finger_);
        driver().step();
    }
    void dragTo(engine::Vec2 from, engine::Vec2 to, int steps = 5) {
        press(from);
        moveTo(to, steps);
        lift();
    }

    engine::Vec2 finger_;
    engine::RefPtr<StudioLayer> layer_;
};

} // namespace components_test
