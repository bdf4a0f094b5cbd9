#pragma once
#include "engine/base/Math.h"

namespace engine {

// The game is laid out for portrait screens, from a tall phone (9:21) to a tablet (3:4). Whatever the shape of what
// it is drawn on (a window, a full screen, a browser page, a headless picture), its frame keeps a portrait shape in
// that range, centred between bars.
struct PortraitFrame {
    static constexpr float kNarrowest = 9.0f / 21.0f, kWidest = 3.0f / 4.0f; // width over height

    Size size;    // whole pixels
    Vec2 topLeft; // where the frame starts on the surface, pixels from its top left corner

    // The aspect (width over height) brought into the portrait range.
    static float clampAspect(float aspect);
    // The largest frame of the aspect (brought into the portrait range) centred on the surface.
    static PortraitFrame fit(Size surface, float aspect);
    // The frame of the surface's own shape where that is portrait, else of the nearest portrait shape.
    static PortraitFrame fit(Size surface);
};

} // namespace engine
