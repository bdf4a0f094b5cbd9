#pragma once
#include "engine/base/Math.h"

#include <functional>

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;

// Where the design area lies in the frame, in design units.
struct ViewMetrics {
    Size visibleSize;
    Vec2 visibleOrigin;
    Size designSize;
    float contentScale = 1.0f; // frame pixels per design unit
};

// What every layer reads of the running frame. The director fills it when it starts, when its view changes and
// clears it when it ends; the scene graph and the widgets read it here instead of reaching up to the director.
// Every pointer is null while no director runs (and the renderer while nothing can draw).
struct FrameServices {
    Scheduler* scheduler = nullptr;
    ActionManager* actionManager = nullptr;
    EventDispatcher* eventDispatcher = nullptr;
    Renderer* renderer = nullptr;
    std::function<ViewMetrics()> viewMetrics; // reads the live view; empty while there is none

    ViewMetrics metrics() const { return viewMetrics ? viewMetrics() : ViewMetrics{}; }
};

const FrameServices& frameServices();
// Only the director calls this.
void setFrameServices(FrameServices services);

} // namespace engine
