#pragma once
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class Component;
class Renderer;
class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;

// Flags passed down the scene walk.
enum VisitFlags : std::uint32_t { kTransformDirty = 1u << 0 };

// The scene-graph node: a transform, children drawn in local z-order (ties by arrival), actions, schedules,
// components, and the four lifecycle moments.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    using Callback = std::function<void()>;
    using ScheduleCallback = std::function<void(float dt)>;

    static Node* create();
    virtual bool init();

    // --- transform -------------------------------------------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Position as a fraction of the parent's content size.
    void setNormalizedPosition(Vec2 fraction);

    virtual void setAnchorPoint(Vec2 anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return scaleX_; } // meaningful when x and y scale are equal
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive. Rotation x turns the node's y axis, rotation y its x axis; equal values are a
    // plain rotation, different ones a rotational skew (as editors store it).
    virtual void setRotation(float degrees);
    float getRotation() const { return rotationX_; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }

    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    // Parent space from node space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const; // relative to the anchor point
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- look ------------------------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return realOpacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- identity --------------------------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    void setUserData(std::any data) { userData_ = std::move(data); }
    std::any& getUserData() { return userData_; }
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_.get(); }

    // --- tree ------------------------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // Lookups take children in drawing order (local z, then arrival), so the first match does not depend on
    // whether a frame has been drawn. Depth-first search of the whole subtree (this node excluded).
    Node* findDescendantByName(std::string_view name) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    // Children sorted by (local z, arrival); done lazily before the walk and before touch ordering.
    void sortAllChildren();
    std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // Called by the scene walk for every node in drawing order.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags);

    // --- lifecycle -------------------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    void setOnEnterCallback(Callback cb) { onEnterCallback_ = std::move(cb); }
    void setOnEnterTransitionDidFinishCallback(Callback cb) { onEnterTransitionDidFinishCallback_ = std::move(cb); }
    void setOnExitTransitionDidStartCallback(Callback cb) { onExitTransitionDidStartCallback_ = std::move(cb); }
    void setOnExitCallback(Callback cb) { onExitCallback_ = std::move(cb); }
    Scene* getScene() const;

    // --- actions ---------------------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- schedules -------------------------------------------------------------------------------------------
    // `update(dt)` every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // A named callback every `interval` seconds (0 = every frame), `repeat` more times after the first
    // (kRepeatForever for no end), first after `delay`.
    void schedule(ScheduleCallback callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    // Pauses/resumes actions, schedules and event listeners of this node.
    virtual void pause();
    virtual void resume();

    // --- components ------------------------------------------------------------------------------------------
    bool addComponent(Component* component);
    Component* getComponent(std::string_view name) const;
    bool removeComponent(std::string_view name);
    bool removeComponent(Component* component);
    void removeAllComponents();
    const std::vector<RefPtr<Component>>& getComponents() const { return components_; }

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

protected:
    Node();
    ~Node() override;

    void markTransformDirty() { transformDirty_ = true; }
    virtual void onContentSizeChanged() {}

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    float skewX_ = 0, skewY_ = 0;
    bool ignoreAnchorForPosition_ = false;

    bool visible_ = true;
    std::uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    std::any userData_;
    RefPtr<Ref> userObject_;

    Node* parent_ = nullptr;
    // Retained by hand, not RefPtrs: walked and sorted every frame and handed out as a plain list by getChildren();
    // addChild retains, removeChild and the destructor release.
    std::vector<Node*> children_;
    bool reorderDirty_ = false;
    bool running_ = false;
    // Between "enter transition finished" and "exit transition started".
    bool transitionFinished_ = false;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    std::vector<RefPtr<Component>> components_;

private:
    void insertChild(Node* child, int localZOrder);
    void sortChildrenForSearch() const;
    void detachChild(Node* child, std::size_t index, bool cleanup);

    Callback onEnterCallback_, onEnterTransitionDidFinishCallback_, onExitTransitionDidStartCallback_, onExitCallback_;
};

} // namespace engine
