#pragma once
#include "core/DynObject.h"

#include "engine/base/RefPtr.h"
#include "engine/studio/TimelineAction.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
class SpriteFrame;
class Texture2D;
namespace ui {
class Widget;
}
} // namespace engine

enum CLICK_BUTTON_ACTION { kClickActionNone = 0, kClickActionSquash = 1 };

// A layer built from one editor-exported scene file: finds nodes by name, plays the file's timeline, and routes
// every released widget of the file to its click callback (with the buttons' press squash and click sound).
class StudioLayer : public engine::Layer, public DynObject {
    DECLARE_DYNCLASS(StudioLayer)
public:
    static std::string generalBtnSound;
    static constexpr int kPressActionTag = 521;

    static StudioLayer* create(const std::string& fileName);
    static StudioLayer* createNoLayout(const std::string& fileName);
    bool init() override;

    virtual bool getIsChange() const { return isChange_; }
    virtual void setIsChange(bool locked) { isChange_ = locked; }
    virtual int getClickAction() const { return clickAction_; }
    virtual void setClickAction(int mode) { clickAction_ = mode; }
    // The handler attached to every widget of the file.
    virtual void touchBtn(engine::Ref* sender, int touchType);
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFileNoLayout(const std::string& fileName);
    // Called on every release, before the sound and the click callback.
    virtual void clickBtn(engine::ui::Widget* widget);

    engine::Node* getNodeByName(const std::string& name) const;
    template <class T> T* getNodeByName(const std::string& name) const { return dynamic_cast<T*>(getNodeByName(name)); }
    // World position of the named node's anchor point; (0, 0) when not found.
    engine::Vec2 getPosinWord(const std::string& name) const;
    // Plays the sound component of the child "Audio" of the named node; the effect id, or -1.
    int playNodeSound(const std::string& name);
    engine::studio::TimelineAction* getAction() const { return timeline_.get(); }
    engine::Node* getRoot() const { return root_.get(); }
    const std::string& getFileName() const { return fileName_; }
    void playAction(const std::string& animationName, std::function<void()> callback = nullptr, bool loop = false);
    // Plays the animation once and calls `done` at its last frame; when the file has no animation of that name,
    // calls `done` at once (with a log line), so a damaged file never leaves a screen waiting for good.
    void playActionOrFinish(const std::string& animationName, std::function<void()> done);

    // Replaces the picture of the named sprite, image or button.
    void changeNode(const std::string& name, engine::SpriteFrame* frame);
    void changeNode(const std::string& name, engine::Sprite* sprite);
    void changeNode(const std::string& name, engine::Texture2D* texture);
    // A path that names an existing file is used as the file, else as a frame name of the sprite-frame cache.
    void changeNode(const std::string& name, const std::string& picture);

    std::function<void(engine::ui::Widget*)> clickCallback;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

protected:
    StudioLayer() = default;
    bool load(const std::string& fileName, bool applyLayout);
    void attachButtonHandlers(bool attach);

    bool isChange_ = true;
    int clickAction_ = kClickActionSquash;
    std::function<void()> actionEndCallback_;
    engine::RefPtr<engine::Node> root_;
    engine::RefPtr<engine::studio::TimelineAction> timeline_;
    std::string fileName_;
};
