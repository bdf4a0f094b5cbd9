/*
 * Builds the loading screen shown around a full-screen ad: the timing comes first, then the scene
 * file, then three treats set bobbing one after another.
 */
#include "ads/Orv_adLoadingLayer.h"

#include "helpers/ActionHelper.h"
#include "helpers/NodeHelper.h"
#include "core/StudioLayer.h"


using namespace engine;

Orv_adLoadingLayer* Orv_adLoadingLayer::create() {
    return engine::createInitialised(new (std::nothrow) Orv_adLoadingLayer());
}

bool Orv_adLoadingLayer::init() {
    if (!AdLoadingLayerBase::init()) return false;
    setLoadingMinTime(0);
    setLoadingMaxTime(3.0f);
    look = StudioLayer::create("loading_android/LoadingScene.csb");
    // Without its scene file the interlude still counts as initialised: it stays undressed, but
    // the base class keeps its timing and ad handling.
    if (!look) return true;
    addChild(look);
    NodeHelper::coverVisibleArea(look->getNodeByName("bg"));
    // The last treat of each group bobs, the groups 0.4 s apart.
    float delay = 0;
    for (const char* name : {"donut2", "BBQ2", "cupcake2"}) {
        if (Node* treat = look->getNodeByName(name))
            ActionHelper::delayFunc(delay, treat, [treat] { treat->runAction(ActionHelper::createFloatForever(10, 0.9f)); });
        delay += 0.4f;
    }
    return true;
}
