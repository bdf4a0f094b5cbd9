#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

// The series of pictures that PercentChangeComponent and TimerChangeComponent lay over their node: sprites named
// "changing", transparent at first, on z-order 1 in the middle of the node. The node's other children are its base.
namespace changing_pictures {

inline constexpr const char* kName = "changing";

// One picture per path that loads, in order (a missing picture is logged and left out).
std::vector<engine::RefPtr<engine::Sprite>> make(const std::vector<std::string>& paths);
// Adds the pictures that are not on a node yet to `owner`.
void placeOn(engine::Node* owner, const std::vector<engine::RefPtr<engine::Sprite>>& pictures);
// The owner's children that are not changing pictures.
std::vector<engine::Node*> baseChildren(const engine::Node* owner);
// The end of a series: a sprite owner takes the last picture as its own, every picture leaves the node, and the
// owner is fully opaque again.
void finish(engine::Node* owner, std::vector<engine::RefPtr<engine::Sprite>>& pictures);

} // namespace changing_pictures
