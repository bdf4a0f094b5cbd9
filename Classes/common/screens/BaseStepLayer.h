#pragma once
#include "core/DynObject.h"

#include "engine/base/Math.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class StudioLayer;
namespace engine::ui {
class Widget;
}

// The base of every screen: one scene file, a pointing finger, the common entrance (HD background, fly-in
// buttons, pulsing next button), click routing with game-wide handlers first, and the back key.
class BaseStepLayer : public engine::Layer, public DynObject {
public:
    using ClickHandler = std::function<void(engine::ui::Widget*)>;

    // The game-wide back-key action; empty until the loading screen ends.
    static std::function<bool()> keyBack;
    // Game-wide click handlers by button name; made on first insertion.
    static std::unordered_map<std::string, ClickHandler>* clickBtns;
    // Stores `handler` under `name` (replacing an earlier one); an empty handler is ignored.
    static void insertBtnClick(const std::string& name, ClickHandler handler);

    bool init() override;
    // A button of the screen's file was released and no game-wide handler took it.
    virtual void touchEnd(engine::ui::Widget* widget);
    // The back key; true when handled.
    virtual bool onBack();
    // Stops the finger prompt.
    virtual void stopPrompt();

    // On devices whose frame has a side of 2048 pixels or more, covers the named node's picture with the
    // picture named with `suffix` before the extension, when that file exists.
    void changeHDPic(const std::string& nodeName, const std::string& suffix);

    StudioLayer* getStudioLayer() const { return studioLayer; }
    engine::Node* getFinger() const { return finger; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // A screen that goes away with input switched off switches it back on.
    void onExit() override;

protected:
    BaseStepLayer();
    ~BaseStepLayer() override;
    // Loads the screen's scene file, stores it as the studio layer and adds it (after init()).
    bool attachStudioLayer(const std::string& fileName);
    // All input delivery of the game on or off (entrances, pours and flights must not be disturbed).
    void setTouchInput(bool enabled);

    StudioLayer* studioLayer = nullptr; // a child of this layer
    engine::Node* finger = nullptr;
    int loopSoundId = -1;
    std::vector<std::string> flyInButtons{"btn_home", "btn_more"};
    // The design height of the floor or table the screen's things stand on, when "bg" must grow about it rather
    // than about its centre where it is scaled up to cover (NodeHelper::coverVisibleArea).
    std::optional<float> backgroundGround;

private:
    void flyInButtonsNow();
    void startNextButtonPulse();

    // Editor placements, read at the first entrance: a screen uncovered again (a pushed scene popped) enters
    // again, maybe while its buttons are still flying in or pulsing.
    std::unordered_map<std::string, engine::Vec2> flyInTargets;
    float nextButtonScale = -1;
    bool touchSwitchedOff = false;
};
