#pragma once
#include "engine/base/Math.h"

#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

// What on the running screen takes a finger now: nodes shown on screen with a touch listener a touch could reach,
// or with components (whose listeners may have a fixed priority), and where they lie in design units.
struct SoakTarget {
    enum class Kind {
        Button,    // a widget: tapped
        StripItem, // an item of a strip: tapped, or dragged onto the work area
        Thing,     // anything else that listens: tapped, held, dragged about
        Area,      // a listener over most of the screen: anywhere on it
    };
    engine::Node* node = nullptr;
    std::string name;
    Kind kind = Kind::Thing;
    engine::Rect box; // the node's picture in world design units, clipped to the visible area
};

std::vector<SoakTarget> findSoakTargets();
