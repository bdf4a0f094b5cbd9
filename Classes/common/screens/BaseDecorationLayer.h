#pragma once
#include "screens/BaseStepLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

namespace Ubo {
class EventSprite;
class MyBaseAdapter;
class MyScollView;
} // namespace Ubo

// The base of the decoration screens: a list of categories, one item strip refilled with the items of the chosen
// category, a marker behind the last clicked item, the scene file's animations that bring the strip in and take it
// out, the reset button with its question, and pictures of decorated nodes saved into the writable folder. What an
// item does is the screen's own `freeClick`.
//
// A derived screen fills `categories`, creates `strip` (size, spacing, margins, direction) inside a node of its
// scene, creates `selectionMarker`, and implements freeClick, getIconPath and reset.
class BaseDecorationLayer : public BaseStepLayer {
public:
    // A strip slides this far in from above (vertical) or from the left (horizontal).
    static constexpr float kStripSlide = 400;
    static constexpr float kStripSlideTime = 0.5f;
    static constexpr const char* kClickSound = "sound/other/category_selection_1.mp3";

    // The reset button opens the reset question; other buttons are the screen's (it calls this first).
    void touchEnd(engine::ui::Widget* widget) override;
    // Also stops and hides the tap-target mark "down".
    void stopPrompt() override;
    void onEnterTransitionDidFinish() override;

    // A new adapter with the icons of `category`.
    virtual Ubo::MyBaseAdapter* createAdapter(const std::string& category);
    // Fills the strip with the items of category number `index` (a valid index) and moves its content out of
    // sight, ready for showCatagore.
    virtual void creatIcon(unsigned long index);
    // Icon pictures of a category; empty here.
    virtual std::vector<std::string> getIconPath(const std::string& category);
    // The strip has started sliding in.
    virtual void showEnd() {}
    // The hide animation has finished.
    virtual void hideEnd() {}
    // The player confirmed the reset question.
    virtual void reset() {}
    // The strip's item click: marker behind the item, the click sound, then freeClick.
    virtual void catagoreClick(Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView* strip);
    virtual void freeClick(Ubo::EventSprite* item, unsigned long index, Ubo::MyScollView* strip) = 0;

    // Plays the show animation, then slides the strip's content in and bounces its items.
    void showCatagore();
    // Plays the hide animation; the items stay until the next creatIcon.
    void hideCatagore();
    // Hides the editing handles of `node` and every descendant.
    void hideUi(engine::Node* node);
    // Draws `node` at its lower left corner into a picture of `size` named `name` in the writable folder (the old
    // one and its cached texture go first). The node keeps its place. A failed save leaves no file (logged).
    void saveImage(engine::Node* node, engine::Size size, const std::string& name);

    const std::vector<std::string>& getCategories() const { return categories; }
    const std::string& getCurrentCategory() const { return currentCategory; }
    Ubo::MyScollView* getStrip() const { return strip; }
    engine::Sprite* getSelectionMarker() const { return selectionMarker.get(); }

protected:
    BaseDecorationLayer() = default;

    std::string showAnimationName = "showIcon";
    std::string hideAnimationName = "hideIcon";
    std::string resetButtonName = "btn_reset";
    std::string resetQuestion = "Are you sure you want to reset?";
    std::vector<std::string> categories;
    Ubo::MyScollView* strip = nullptr; // in the scene graph
    std::string currentCategory;
    engine::RefPtr<engine::Sprite> selectionMarker;

private:
    // Plays the scene file's animation, or calls `done` at once (with a log line) when the file has none of
    // that name, so a damaged file never leaves the strip out of reach.
    void playSceneAnimation(const std::string& name, std::function<void()> done);
    void slideStripIn();
    void askToReset();
};
