#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/studio/SceneDocument.h"

namespace engine {
class Node;
}

namespace engine::studio {

// The layout rules of one node (see docs/scene-format.md, "Layout rules"), kept on the node so the tree can be
// laid out again at another size.
class LayoutComponent : public Component {
public:
    static constexpr const char* kComponentName = "__layout";
    static LayoutComponent* create(const LayoutRules& rules);
    static LayoutComponent* of(const Node* node);
    const LayoutRules& getRules() const { return rules_; }
    void setRules(const LayoutRules& rules) { rules_ = rules; }

private:
    LayoutComponent() = default;
    LayoutRules rules_;
};

// Gives the root this content size, then places and sizes every node of the tree that has layout rules, parents
// before children, each relative to its parent's content size.
void layoutTo(Node* root, Size size);
// Lays out the children of `node` (at any depth) relative to its current content size.
void layoutChildren(Node* node);

} // namespace engine::studio
