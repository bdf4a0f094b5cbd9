#pragma once
#include "ads/AdLoadingLayerBase.h"

class StudioLayer;

// The game's ad interlude: dressed in the loading screen's scene file with its treats bobbing; waits at most 3 s.
class Orv_adLoadingLayer : public AdLoadingLayerBase {
public:
    static Orv_adLoadingLayer* create();
    bool init() override;

protected:
    Orv_adLoadingLayer() = default;

private:
    StudioLayer* look = nullptr;
};
