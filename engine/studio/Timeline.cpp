/*
 * Evaluates the key frames of one node property at a given frame and writes the result to the
 * node. A frame number is mapped to the key frame it falls under and, where that one is tweened,
 * to an eased progress towards the next; the typed value then goes to the matching setter. The
 * last applied key frame is remembered so that a held value is written once and not on every
 * frame. Event tracks never touch the node and are only queried by exact frame.
 */
#include "engine/studio/Timeline.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine::studio {

KeyFrame* KeyFrame::create(FrameProperty property, const FrameDesc& desc) {
    return autoreleased(new (std::nothrow) KeyFrame(property, desc));
}

float KeyFrame::ease(float t) const {
    if (!desc_.ease) return t;
    float parameter = desc_.easeParameter;
    // Zero stands for "not given": elastic eases then use 0.3 and the power eases 2. The other
    // eases receive the zero unchanged.
    if (parameter == 0) {
        switch (*desc_.ease) {
        case EaseType::ElasticIn:
        case EaseType::ElasticOut:
        case EaseType::ElasticInOut: parameter = 0.3f; break;
        case EaseType::In:
        case EaseType::Out:
        case EaseType::InOut: parameter = 2.0f; break;
        default: break;
        }
    }
    return applyEase(*desc_.ease, t, parameter);
}

// Each getter asks the variant for its own type. A value of another type gives a neutral default
// instead of throwing: zero, visible, white, or an empty picture or name.
Vec2 KeyFrame::getVec2() const {
    const Vec2* v = std::get_if<Vec2>(&desc_.value);
    return v ? *v : Vec2{};
}
bool KeyFrame::getVisible() const {
    const bool* v = std::get_if<bool>(&desc_.value);
    return v ? *v : true;
}
int KeyFrame::getInt() const {
    const int* v = std::get_if<int>(&desc_.value);
    return v ? *v : 0;
}
Color3B KeyFrame::getColor() const {
    const Color3B* v = std::get_if<Color3B>(&desc_.value);
    return v ? *v : Color3B::white();
}
PictureRef KeyFrame::getPicture() const {
    const PictureRef* v = std::get_if<PictureRef>(&desc_.value);
    return v ? *v : PictureRef{};
}
std::string KeyFrame::getEventName() const {
    const std::string* v = std::get_if<std::string>(&desc_.value);
    return v ? *v : std::string{};
}
// The limit is exclusive: skews of 30 and 30.5 count as a plain rotation, 30 and 31 do not.
bool KeyFrame::isPlainRotation() const {
    Vec2 v = getVec2();
    return property_ == FrameProperty::RotationSkew && std::fabs(v.x - v.y) < 1.0f;
}

Timeline* Timeline::create(const TrackDesc& desc) {
    return createInitialised(new (std::nothrow) Timeline(), [&](Timeline& made) {
        made.nodeName_ = desc.node;
        made.property_ = desc.property;
        // The order of the description is kept as it is. apply() searches by bisection, so the
        // frames must come in ascending index order.
        for (const FrameDesc& f : desc.frames)
            if (KeyFrame* frame = KeyFrame::create(desc.property, f)) made.frames_.emplace_back(frame);
        return true;
    });
}

KeyFrame* Timeline::getFrameAt(int index) const {
    for (const auto& f : frames_)
        if (f->getFrameIndex() == index) return f.get();
    return nullptr;
}

KeyFrame* Timeline::eventAt(int frame) const { return property_ == FrameProperty::Event ? getFrameAt(frame) : nullptr; }

void Timeline::apply(int frame, bool force) {
    if (!node_ || frames_.empty() || property_ == FrameProperty::Event) return;
    // The last key frame at or before `frame`; before the first key frame the timeline leaves the node alone.
    auto after = std::upper_bound(frames_.begin(), frames_.end(), frame,
                                  [](int f, const RefPtr<KeyFrame>& k) { return f < k->getFrameIndex(); });
    if (after == frames_.begin()) {
        // Forgetting the last key frame makes the first one be written again when playback enters
        // its range.
        lastApplied_ = -1;
        return;
    }
    // With key frames at 0, 10 and 20, frame 15 finds 20 as `after`, so the index is 1 and the
    // tween runs from 10 to 20.
    int index = static_cast<int>(after - frames_.begin()) - 1;
    const KeyFrame& from = *frames_[index];
    const KeyFrame* to = after != frames_.end() ? after->get() : nullptr;
    bool tweenable = property_ != FrameProperty::Visible && property_ != FrameProperty::ZOrder &&
                     property_ != FrameProperty::Picture;
    // Exactly on a key frame there is nothing to blend, so its own value is set through the branch
    // below. Flags, z-orders and pictures have no in-between values and hold until the next key
    // frame.
    bool tweening = tweenable && to && from.isTween() && frame > from.getFrameIndex();
    if (tweening) {
        // The divisor cannot be zero: `to` lies strictly after `frame`, and `from` at or before
        // it. Frame 15 between 10 and 20 gives 5 / 10 = 0.5.
        float t = float(frame - from.getFrameIndex()) / float(to->getFrameIndex() - from.getFrameIndex());
        applyValue(from, to, from.ease(t));
    } else if (force || index != lastApplied_) {
        applyValue(from, nullptr, 0);
    }
    lastApplied_ = index;
}

namespace {
float mix(float a, float b, float t) { return a + (b - a) * t; }
// An ease may leave the range 0 to 1, so the result is clamped before the cast, which would
// otherwise wrap. From 200 to 255 at t = 1.2 the mix is 266 and becomes 255.
std::uint8_t mixByte(int a, int b, float t) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(mix(float(a), float(b), t)), 0L, 255L));
}
} // namespace

// A null `to` means "hold": the value of `from` is used as it stands and `t` is ignored.
void Timeline::applyValue(const KeyFrame& from, const KeyFrame* to, float t) {
    Node* node = node_.get();
    auto vec = [&]() { return to ? Vec2::lerp(from.getVec2(), to->getVec2(), t) : from.getVec2(); };
    switch (property_) {
    case FrameProperty::Position: node->setPosition(vec()); break;
    case FrameProperty::Scale: {
        Vec2 s = vec();
        node->setScaleX(s.x);
        node->setScaleY(s.y);
        break;
    }
    case FrameProperty::RotationSkew: {
        Vec2 r = vec();
        node->setRotationSkewX(r.x);
        node->setRotationSkewY(r.y);
        break;
    }
    case FrameProperty::Skew: {
        Vec2 s = vec();
        node->setSkewX(s.x);
        node->setSkewY(s.y);
        break;
    }
    case FrameProperty::Visible: node->setVisible(from.getVisible()); break;
    case FrameProperty::Opacity:
        node->setOpacity(to ? mixByte(from.getInt(), to->getInt(), t) : static_cast<std::uint8_t>(from.getInt()));
        break;
    case FrameProperty::ZOrder: node->setLocalZOrder(from.getInt()); break;
    case FrameProperty::Color: {
        Color3B a = from.getColor();
        if (to) {
            Color3B b = to->getColor();
            a = {mixByte(a.r, b.r, t), mixByte(a.g, b.g, t), mixByte(a.b, b.b, t)};
        }
        node->setColor(a);
        break;
    }
    case FrameProperty::Picture: setNodePicture(node, from.getPicture()); break;
    case FrameProperty::Event: break;
    }
}

} // namespace engine::studio
