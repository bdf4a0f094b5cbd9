#include "particleLayer.h"

#include "core/StudioLayer.h"

namespace {
const char* const kSceneFile = "particleLayer.csb";
}

particleLayer* particleLayer::create() {
    return engine::createInitialised(new (std::nothrow) particleLayer());
}

bool particleLayer::init() {
    if (!BaseStepLayer::init()) return false;
    // Without its scene file the celebration is an empty layer (the studio layer logs it): the step moves on.
    if (!attachStudioLayer(kSceneFile)) return true;
    // The scene's particle systems run as the file defines them; only the sound is started here, at once, so it
    // plays even while the layer waits to be put on stage.
    studioLayer->playNodeSound("particle");
    return true;
}

void particleLayer::touchEnd(engine::ui::Widget*) {}
