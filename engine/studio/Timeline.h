#pragma once
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/studio/SceneDocument.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace engine::studio {

// One key frame of a timeline: its frame index, its value, and how the way to the next key frame is tweened.
// A rotation is stored as a rotation skew whose x and y are equal.
class KeyFrame : public Ref {
public:
    static KeyFrame* create(FrameProperty property, const FrameDesc& desc);

    int getFrameIndex() const { return desc_.index; }
    FrameProperty getProperty() const { return property_; }
    bool isTween() const { return desc_.tween; }
    const std::optional<EaseType>& getEase() const { return desc_.ease; }
    float getEaseParameter() const { return desc_.easeParameter; }
    // Eased progress between this key frame and the next one (t in [0, 1]); linear without an ease.
    float ease(float t) const;

    // Position, scale, rotation skew and skew values (x, y); other properties give (0, 0).
    Vec2 getVec2() const;
    bool getVisible() const;
    int getInt() const;                  // opacity and z-order
    Color3B getColor() const;
    PictureRef getPicture() const;
    std::string getEventName() const;
    // A rotation skew whose x and y differ by less than one degree: a plain rotation by getVec2().x.
    bool isPlainRotation() const;

private:
    KeyFrame(FrameProperty property, const FrameDesc& desc) : property_(property), desc_(desc) {}
    FrameProperty property_;
    FrameDesc desc_;
};

// The key frames of one property of one named node. The node is found when the timeline action starts on a root;
// a timeline without a node (detached) changes nothing.
class Timeline : public Ref {
public:
    static Timeline* create(const TrackDesc& desc);

    const std::string& getNodeName() const { return nodeName_; }
    FrameProperty getProperty() const { return property_; }
    const std::vector<RefPtr<KeyFrame>>& getFrames() const { return frames_; }
    // Key frames with exactly this index (zero or one).
    KeyFrame* getFrameAt(int index) const;

    Node* getNode() const { return node_.get(); }
    void setNode(Node* node) { node_ = node; lastApplied_ = -1; }
    bool isDetached() const { return detached_; }
    // Detached timelines stay without a node, also when the action starts again.
    void detach() { detached_ = true; setNode(nullptr); }

    // Puts the node into the pose of `frame`. Between a tweened key frame and the next the value is interpolated on
    // every call; otherwise a key frame's value is set once when its range is entered (or when `force` is set), so
    // a node is free to be moved by other actions past its last key frame.
    void apply(int frame, bool force);
    // The event key frame at exactly `frame`, if this is an event timeline.
    KeyFrame* eventAt(int frame) const;

private:
    Timeline() = default;
    void applyValue(const KeyFrame& from, const KeyFrame* to, float t);

    std::string nodeName_;
    FrameProperty property_ = FrameProperty::Position;
    std::vector<RefPtr<KeyFrame>> frames_;
    RefPtr<Node> node_;
    int lastApplied_ = -1;
    bool detached_ = false;
};

// Sets a node's picture from a picture reference (sprites and image widgets); false when the node cannot show one.
bool setNodePicture(Node* node, const PictureRef& picture);

} // namespace engine::studio
