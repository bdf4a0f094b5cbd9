#pragma once
#include "screens/BaseStepLayer.h"

// The first screen: the tent opens, the girl jumps in, three groups of treats pop up and the logo fades in;
// after 8 s the page turns to the home screen and the game-wide home button and back key are installed.
class LoadingLayer : public BaseStepLayer {
public:
    static LoadingLayer* create();
    bool init() override;

    // Starts the treat groups (the argument is not used).
    void showFood(const std::string& name);
    // The end of loading: home screen, game-wide handlers.
    void enCallBack();

    // The start-over question of the home button and the back key on every step screen.
    static void askToStartOver();
    // The game-wide home button and back key, installed when the loading screen ends (or when a run starts on
    // another screen).
    static void installGlobalHandlers();

protected:
    LoadingLayer() = default;

private:
    void girlStep();
    engine::Node* tent = nullptr;
};
