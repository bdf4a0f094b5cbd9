#pragma once
#include "screens/BaseHomeLayer.h"

// The title screen: the candy flies in on a curve, the logo spins into place, the play button grows in.
class HomeLayer : public BaseHomeLayer {
    DECLARE_DYNCLASS(HomeLayer)
public:
    static HomeLayer* create();
    bool init() override;
    void touchEnd(engine::ui::Widget* widget) override;
    void showAdsCallBack() override;
    void playClick() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    HomeLayer() = default;

private:
    void logoStep();
    void playButtonStep();
    void idleStep();
};
