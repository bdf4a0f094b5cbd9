#pragma once
#include "components/TouchComponent.h"

#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"

// Makes a cartoon eye follow the finger: attached to an eye node whose direct child "eyeball" is the pupil. Every
// touch anywhere on the screen moves the eyeball with a tenth of the finger's movement, as long as it stays within
// its socket; when the finger lifts it springs back to where it was. Touches are not swallowed, so every eye on
// screen, and whatever lies below, sees the same touch.
class EyesComponent : public TouchComponent {
    DECLARE_DYNCLASS(EyesComponent)
public:
    static constexpr int kSpringBackTag = 1010;

    static EyesComponent* create();

    void onAdd() override;
    void onRemove() override;
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;

    engine::Node* getEyeball() const;
    engine::Vec2 getRestPosition() const { return restPosition; }
    engine::Vec2 getEyeCenter() const { return eyeCenter; }
    // How far from the eye's centre the eyeball may go.
    float getEyeRange() const;

protected:
    EyesComponent();

private:
    void springBack();

    float eyeMargin = 9;
    float eyeReach = 0;
    engine::Vec2 restPosition;
    engine::Vec2 eyeCenter;
    // Held, so an eyeball a screen takes off the eye is let go safely rather than moved after it is gone.
    engine::RefPtr<engine::Node> eyeball;
};
