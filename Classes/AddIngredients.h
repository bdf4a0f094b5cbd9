#pragma once
#include "screens/BaseMakeLayer.h"
#include "strips/MyBaseAdapter.h"

#include <string>
#include <vector>

namespace Ubo {
class MyScollView;
}

// The baskets of the flavour strip: the back of a basket, the flavour's contents, the front of the basket. Each item
// is named after its contents picture ("basket_banana").
class FlavorAdapter : public Ubo::MyBaseAdapter {
public:
    static FlavorAdapter* create(std::vector<std::string> filePath);
    Ubo::EventSprite* getItem(unsigned long index) override;

protected:
    explicit FlavorAdapter(std::vector<std::string> filePath) : Ubo::MyBaseAdapter(std::move(filePath)) {}
};

// The first making screen: a new lollipop starts, the bowl flies in, then the water and the sugar, which the player
// pours in either order; then a strip of fruit baskets drops from the top, the tapped one becomes the flavour,
// jumps over the bowl and is poured too; the bowl rises, the celebration plays and the page turns to "MixLayer".
class AddIngredients : public BaseMakeLayer {
    DECLARE_DYNCLASS(AddIngredients)
public:
    static constexpr const char* kSceneFile = "AddIngredients.csb";
    static constexpr const char* kNextScreen = "MixLayer";
    static constexpr float kStripHeight = 244;

    static AddIngredients* create();
    bool init() override;
    // The screen has no buttons of its own.
    void touchEnd(engine::ui::Widget* widget) override;
    void startFall(OrvComponent* component, OperateListner* listener) override;
    void fallEnd(OrvComponent* component, OperateListner* listener) override;
    void createFlavors();

    Ubo::MyScollView* getFlavorStrip() const { return flavorStrip; }
    // Whether the scene file has every node the screen needs (else only the home button and the back key work).
    bool isSceneComplete() const { return sceneComplete; }

    void onEnterTransitionDidFinish() override;

protected:
    AddIngredients() = default;

private:
    void startHand();
    void cutSugarToTheBag();
    void waterEnters();
    void sugarEnters();
    void eyesPopIn();
    void startAddPrompt();
    void showFlavorStrip();
    void flavorClicked(Ubo::EventSprite* item, unsigned long index, const std::vector<std::string>& flavors,
                       const std::vector<std::string>& files);
    void flavorLanded();
    void riseAndMoveOn();
    void moveOn();
    // The in-bowl part of a pour, by ingredient; run on `inBowl` after the pour step.
    engine::FiniteTimeAction* inBowlAction(engine::Node* ingredient, engine::Node*& inBowl);

    Ubo::MyScollView* flavorStrip = nullptr; // owned by the scene graph
    bool sceneComplete = false;
};
