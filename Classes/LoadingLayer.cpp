/*
 * Plays the opening animation, from the tent to the girl to the treats, and moves to the home
 * screen on a timer of its own that does not wait for the animation. It also holds the start-over
 * question and the handlers for the home button, the "more" button and the back key. These are
 * static and capture nothing, so they go on working after this layer is gone.
 */
#include "LoadingLayer.h"

#include "helpers/ActionHelper.h"
#include "ads/AdLoadingLayerBase.h"
#include "HomeLayer.h"
#include "helpers/MyDialog.h"
#include "core/SoundPlayer.h"
#include "core/StudioLayer.h"
#include "systemfunction/BelSystemFunction.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/director/Director.h"
#include "engine/director/Transitions.h"

using namespace engine;

namespace {
const char* kSceneFile = "loading_android/LoadingScene.csb";
const char* const kTreatGroups[] = {"donut", "BBQ", "cupcake"};

// The pop-in squash of a treat: (time, scale x, scale y); it ends at x 0.99.
ActionInterval* treatSquash() {
    // Width and height take turns at being squeezed, by less each time, so the treat seems to
    // wobble to rest. The six steps add up to 0.464 s.
    struct Step { float time, x, y; };
    static constexpr Step kSteps[] = {{0.104f, 1.0f, 0.9f},  {0.088f, 0.92f, 1.0f}, {0.08f, 1.0f, 0.96f},
                                      {0.072f, 0.98f, 1.0f}, {0.064f, 1.0f, 0.99f}, {0.056f, 0.99f, 1.0f}};
    std::vector<FiniteTimeAction*> steps;
    for (const Step& s : kSteps) steps.push_back(ScaleTo::create(s.time, s.x, s.y));
    return Sequence::create(steps);
}
} // namespace

LoadingLayer* LoadingLayer::create() {
    return engine::createInitialised(new (std::nothrow) LoadingLayer());
}

bool LoadingLayer::init() {
    if (!BaseStepLayer::init()) return false;
    attachStudioLayer(kSceneFile);
    if (!studioLayer) return true;
    if (Node* options = studioLayer->getNodeByName("optionlayer"))
        for (Node* child : options->getChildren()) child->setVisible(false);
    tent = studioLayer->getNodeByName("tent");
    if (tent) {
        // The tent starts with full width and no height, so it rises from flat; the back easing
        // carries it slightly past full size before it settles.
        tent->setScale(1.0f, 0.0f);
        tent->setVisible(true);
        tent->runAction(Sequence::create({easeBackOut(ScaleTo::create(0.5f, 1.0f)),
                                          CallFunc::create([this] { girlStep(); })}));
    } else {
        // Without a tent the chain begins with the girl.
        girlStep();
    }
    // Counted on the screen, so from the moment it is shown.
    runAction(Sequence::create({DelayTime::create(8.0f), CallFunc::create([this] { enCallBack(); })}));
    return true;
}

void LoadingLayer::girlStep() {
    SoundPlayer::getInstance()->playEffect("sound/general/ingredients_fly_in.mp3");
    Node* girl = studioLayer->getNodeByName("girl");
    if (!girl) {
        showFood("");
        return;
    }
    // The place from the scene file is kept as the landing point before the girl is moved 200 to
    // the right and 60 up.
    Vec2 home = girl->getPosition();
    girl->setPosition(home + Vec2{200, 60});
    girl->setScale(0.4f);
    girl->setVisible(true);
    girl->runAction(Sequence::create({Spawn::create({JumpTo::create(0.8f, home, 200, 1), ScaleTo::create(0.8f, 1.0f)}),
                                      ActionHelper::getScaleBtnAction(),
                                      CallFunc::create([this] { showFood(""); })}));
}

void LoadingLayer::showFood(const std::string&) {
    if (Node* logo = studioLayer->getNodeByName("logo")) {
        logo->setVisible(true);
        // FadeIn raises the opacity from where it stands, so it has to be 0 first.
        logo->setOpacity(0);
        logo->runAction(FadeIn::create(0.5f));
    }
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 3; ++i) {
            char name[32];
            // Gives the node names "donut0" to "cupcake2"; one that the scene lacks is skipped
            // without shifting the others' times.
            std::snprintf(name, sizeof name, "%s%d", kTreatGroups[g], i);
            Node* item = studioLayer->getNodeByName(name);
            if (!item) continue;
            item->setVisible(true);
            item->setScale(0);
            // The starts are 0.4 s apart across all nine treats: "BBQ1" begins at 1.2 + 0.4 = 1.6
            // s and "cupcake2" at 3.2 s. Later treats of a group grow more slowly, in 0.35, 0.5
            // and 0.65 s.
            std::vector<FiniteTimeAction*> steps{DelayTime::create(g * 1.2f + i * 0.4f),
                                                 ScaleTo::create(0.35f + 0.15f * i, 1.0f)};
            if (i == 2)
                steps.push_back(CallFunc::create([] { SoundPlayer::getInstance()->playEffect("sound/general/loading_3.mp3"); }));
            steps.push_back(treatSquash());
            // Only the third treat of a group goes on floating, once its squash is over; it is
            // also the one that sounds for the group.
            if (i == 2) steps.push_back(CallFunc::create([item] { item->runAction(ActionHelper::createFloatForever(10, 0.9f)); }));
            item->runAction(Sequence::create(steps));
        }
    }
}

void LoadingLayer::askToStartOver() {
    MyDialog* dialog = MyDialog::create("Do you want to start over with a new game?", MyDialog::twoBtnPath);
    // The dialog is added to whatever scene is running, since the question can be asked from any
    // step screen.
    Scene* running = Director::getInstance()->getRunningScene();
    if (!dialog || !running) return;
    dialog->callback = [](MyDialog*, int result) {
        if (result != 0) return;
        // The restart is stored before the interlude is shown and is run through this callback,
        // not directly from the dialog.
        AdLoadingLayerBase::loadingDoneCallback = [] {
            // Going back to the root first means the home screen replaces the bottom scene,
            // leaving no old step screens beneath it.
            Director::getInstance()->popToRootScene();
            // Emptied so that a later use of the callback does not start the game over again.
            AdLoadingLayerBase::loadingDoneCallback = nullptr;
            Scene* scene = Scene::create();
            scene->addChild(HomeLayer::create());
            Director::getInstance()->replaceScene(TransitionFade::create(1.2f, scene, Color3B::white()));
        };
        AdLoadingLayerBase::showInterlude();
    };
    running->addChild(dialog, MyDialog::kDialogZOrder);
}

void LoadingLayer::enCallBack() {
    Scene* scene = Scene::create();
    scene->addChild(HomeLayer::create());
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
    // Installed only now, so this class adds no start-over question while loading is still going
    // on.
    installGlobalHandlers();
}

void LoadingLayer::installGlobalHandlers() {
    BaseStepLayer::insertBtnClick("btn_home", [](ui::Widget*) { askToStartOver(); });
    BaseStepLayer::insertBtnClick("btn_more", [](ui::Widget*) { BelSystemFunction().showMoreGame(); });
    BaseStepLayer::keyBack = [] {
        askToStartOver();
        return true;
    };
}
