#pragma once
#include "screens/BaseDecorationLayer.h"

#include "engine/base/RefPtr.h"

#include <string>

class AddSprinkle;

// The gift box after the first lollipop's decoration: the lollipop just decorated stands in its place, two empty
// places wait for more. A candy kind chosen from the strip arms the box's two compartments, and every tap above
// one drops candies onto its pile. Tapping an empty place's spot opens the lollipop decoration screen on top for
// one more lollipop, which flies into that place when it comes back. "btn_next" keeps the two piles as pictures
// and, after the ad interlude, opens the eating screen on top of this one.
class CandyBoxDecoration : public BaseDecorationLayer {
    DECLARE_DYNCLASS(CandyBoxDecoration)
public:
    // A place button opens the lollipop screen only when released this close to its spot (its own coordinates).
    static constexpr float kSpotX = 68.9f;
    static constexpr float kSpotY = 147.81f;
    static constexpr float kSpotRadius = 50;
    // The pile pictures are this much taller than the box: candies heap up over its rim.
    static constexpr float kPileHeadroom = 70;
    static constexpr const char* kFrontPile = "sprinkleCandy0.png";
    static constexpr const char* kBackPile = "sprinkleCandy1.png";

    static CandyBoxDecoration* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Place buttons ("candy1", "candy2"), "btn_next"; "btn_reset" is the base's.
    void touchEnd(engine::ui::Widget* widget) override;
    std::vector<std::string> getIconPath(const std::string& category) override;
    // A candy kind: arms both compartments with its pictures.
    void freeClick(Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView* strip) override;
    // Empties both compartments; the lollipops and the chosen kind stay.
    void reset() override;

    // The candy piles; null until a kind is chosen.
    AddSprinkle* getFrontSprinkle() const { return frontSprinkle.get(); }
    AddSprinkle* getBackSprinkle() const { return backSprinkle.get(); }

protected:
    CandyBoxDecoration();

private:
    void placeFirstLollipop();
    void loadCandySheet();
    void showStickOf(const std::string& placeName);
    void welcomeReturningLollipop();
    void flyIntoPlace(engine::Node* place);
    void burstAt(engine::Node* place);
    void boxIn();
    void createSprinkles();
    // On a place button that still opens the lollipop screen.
    bool isOnOpenPlace(engine::Vec2 worldPoint) const;
    void showDropPrompt();
    void placeTapped(engine::ui::Widget* place);
    void openLollipopScreen(const std::string& placeName);
    // Stops whatever a place runs (its press bounce, a lollipop still flying in) and leaves it in its scene pose.
    void settlePlace(engine::Node* place);
    void savePiles();

    engine::RefPtr<AddSprinkle> frontSprinkle; // in "box1_2"
    engine::RefPtr<AddSprinkle> backSprinkle;  // in "box", behind the box's picture
    // The scene poses of the places "candy1" and "candy2", read at setup: a lollipop flies into that pose.
    struct PlacePose {
        engine::Vec2 position;
        float rotation = 0;
        engine::Vec2 scale{1, 1};
    };
    PlacePose placePoses[2];
};
