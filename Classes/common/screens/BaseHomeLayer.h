#pragma once
#include "screens/BaseStepLayer.h"

#include <string>

// The title screen's base: play opens the screen named by `nextLayerName` (after the ad interlude), the privacy
// button opens the privacy page, nothing flies in.
class BaseHomeLayer : public BaseStepLayer {
public:
    void touchEnd(engine::ui::Widget* widget) override;
    bool onBack() override;
    virtual void showAdsCallBack();
    virtual void playClick();

protected:
    BaseHomeLayer();

    std::string nextLayerName;
    std::string startSound = "sound/start.mp3";
    std::string privacyAddress;
};
