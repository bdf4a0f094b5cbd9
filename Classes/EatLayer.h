#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

class CheckEatPercent;
class EatSprite;

// The last step: the candy box as it was filled, with the lollipops that were decorated, is eaten bite by bite.
// The saved pictures are read back from the writable folder (a missing one leaves its part out): the two candy
// piles into the box's compartments, each lollipop onto its place. All of it is measured together every 2 s; once
// more than 70 % is gone, what is left fades away and "eat_again" (a fresh eating screen) and "btn_next" (a new
// lollipop, after the ad interlude) come in. The camera takes a picture of the scene, without the buttons, into the album popup.
// "btn_pre" goes back to the candy box below.
class EatLayer : public BaseStepLayer {
    DECLARE_DYNCLASS(EatLayer)
public:
    static constexpr const char* kSceneFile = "EatLayer.csb";
    static constexpr const char* kNextScreen = "AddIngredients";
    // More than this share eaten counts as finished.
    static constexpr float kFinishedShare = 0.7f;
    // The keepsake picture shows the screen this much lower.
    static constexpr float kPictureDrop = 30;
    static constexpr int kAlbumZOrder = 30;
    // Once the food is finished, what is left of it fades away in this time.
    static constexpr float kLeftoversFadeTime = 0.8f;

    static EatLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // "btn_pre", "btn_camer", "eat_again", "btn_next" ("btn_home" is the game-wide handler's).
    void touchEnd(engine::ui::Widget* widget) override;
    // Takes the picture of the scene and opens the album popup with it.
    void saveAbumle();
    // The food is mostly eaten: what is left of it fades away, "eat_again" and "btn_next" come in, once.
    void checkEnd();

    const std::vector<engine::RefPtr<EatSprite>>& getEaters() const { return eaters; }
    CheckEatPercent* getEatChecker() const { return eatChecker.get(); }

protected:
    EatLayer();

private:
    engine::Node* findNode(const std::string& name) const;
    void buttonsIn();
    void buildFood();
    void addPile(const std::string& file, const std::string& compartment, int zOrder, const std::string& biteMask,
                 const std::string& crumbs, const std::string& crunch);
    void addLollipop(int place);
    void boxIn();
    void boxArrived();
    void clearTable();
    void goBack();
    void eatAgain();
    void nextLollipop();

    engine::Vec2 eatAgainPosition;
    std::vector<engine::RefPtr<EatSprite>> eaters;
    engine::RefPtr<CheckEatPercent> eatChecker;
    bool foodBuilt = false;
};
