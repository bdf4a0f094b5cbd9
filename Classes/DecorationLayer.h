#pragma once
#include "screens/BaseDecorationLayer.h"
#include "strips/CheckBoxListView.h"

#include "engine/base/Math.h"

#include <string>

namespace engine {
class ClippingNode;
class Sprite;
} // namespace engine

// The frozen lollipop is decorated: it flies in on its stick, and the player picks a category on the bar ("coating",
// "sprinkle", "candy", "stick") and then an item from the strip beside it. A coating recolours the whole candy head
// and a stick replaces the stick, both flying over from the strip; candies and sprinkles are stamped onto the head
// by tapping it, as many as the player likes, until another category is chosen. Item 0 of every category is "none".
// The next button saves a picture of the decorated head and moves on to the candy box (or back to it, for the box's
// second and third lollipop).
class DecorationLayer : public BaseDecorationLayer {
    DECLARE_DYNCLASS(DecorationLayer)
public:
    static constexpr const char* kSceneFile = "DecorationLayer.csb";
    static constexpr const char* kNextScreen = "CandyBoxDecoration";
    // The candy head sits this far above the top of its stick.
    static constexpr float kHeadAboveStick = 40;
    // The saved picture has this much empty border around the candy head on every side.
    static constexpr float kPictureMargin = 45;
    static constexpr float kFlightTime = 0.7f;
    // A voice line on the first decoration and then on every this-many-th.
    static constexpr int kVoiceEvery = 8;
    static constexpr int kParticleZOrder = 30;

    static DecorationLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // "top" and "bottom" page the category bar; "btn_next" saves the lollipop and moves on.
    void touchEnd(engine::ui::Widget* widget) override;
    std::vector<std::string> getIconPath(const std::string& category) override;
    void freeClick(Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView* strip) override;
    void reset() override;

    // The category bar's callbacks: a new category shows its items; the chosen one touched again hides them.
    void select(engine::ui::CheckBox* box, unsigned long index);
    void unSelect(engine::ui::CheckBox* box, unsigned long index);

    void addParicle(engine::Vec2 position);
    // The finger and the pulsing mark "down" point at the candy head: tap it to stamp.
    void showTouchPrompt();
    // A voice line on the first call and then on every eighth.
    void playVoice();

    engine::Sprite* getCandyHead() const { return candyHead; }
    engine::ClippingNode* getDecorationClip() const { return decorationClip; }
    CheckBoxListView& getCategoryBar() { return categoryBar; }
    bool isFirstEntry() const { return firstEntry; }

protected:
    DecorationLayer();

private:
    void entryShow();
    void makeCandyHead();
    void stickFliesIn();
    void barAndButtonsFlyIn();
    void boxesPopUp();

    // Item 0 of the current category: that category's decoration goes.
    void removeDecoration();
    // Candies and sprinkles: each tap on the candy head stamps a piece of `picture`.
    void startStamping(const std::string& picture);
    // One piece of `picture`, named `name`, where the finger left the candy head.
    void stamp(engine::Vec2 worldLocation, const std::string& picture, const std::string& name);
    // Coatings and sticks fly from the clicked item to the lollipop.
    void flyDecoration(Ubo::EventSprite* item, const std::string& picture);
    void decorationLanded(engine::Sprite* flying, const std::string& picture, bool isStick);
    // The stick shows `picture`; the candy head stays where it is on screen.
    void changeStick(const std::string& picture);
    // The candy head and its clip show `picture` (the plain candy or a coating).
    void coatHead(const std::string& picture);

    void saveLollipop();
    void moveOn();

    engine::Node* findNode(const std::string& name) const;

    CheckBoxListView categoryBar;
    bool firstEntry = true;
    int voiceCounter = 0;
    engine::Sprite* candyHead = nullptr;          // a child of "stickdec"
    engine::ClippingNode* decorationClip = nullptr; // a child of the candy head
};
