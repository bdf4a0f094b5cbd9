#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of a screen's tree; its content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

// A full-screen node that ignores its anchor for positioning; screens derive from it.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

} // namespace engine
