#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"

#include <string>

// The title screen's base: play opens the screen named by `nextLayerName` (after the ad interlude), the privacy
// button shows the privacy statement that comes with the game (after the grown-ups' question), nothing flies in. When its scene file gives no play button (a damaged file) it still
// lets the child play: a plain play button in the middle of the screen.
class BaseHomeLayer : public BaseStepLayer {
public:
    void touchEnd(engine::ui::Widget* widget) override;
    bool onBack() override;
    virtual void showAdsCallBack();
    virtual void playClick();
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    BaseHomeLayer();

    std::string nextLayerName;
    std::string startSound = "sound/start.mp3";
    std::string plainPlayPicture = "ui/btn_play.png";

    // When the scene file gave no "btn_play" (after attachStudioLayer): logs it and adds the plain play button.
    void offerPlainPlayIfNoPlayButton(const std::string& sceneFile);

private:
    engine::RefPtr<engine::ui::Button> plainPlay; // a child of this layer, taking touches while the screen is shown
};
