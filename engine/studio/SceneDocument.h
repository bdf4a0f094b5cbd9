#pragma once
#include "engine/actions/ActionEase.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The content of one scene file as plain data: what the JSON source says, checked, before any node exists.
// The exporter checks sources through it and the reader builds nodes from it (see docs/scene-format.md).
namespace engine::studio {

enum class NodeKind { Node, Sprite, Image, Button, CheckBox, Text, Panel, ScrollView, ListView, Particle, Scene };

// A picture given by file (resolved through the search paths) or by the name of a cached sprite frame.
struct PictureRef {
    enum class Source { File, Frame };
    Source source = Source::File;
    std::string name;
    bool empty() const { return name.empty(); }
};

// Rules that place and size a node inside its parent when the tree is laid out to a size.
struct LayoutRules {
    std::optional<float> left, right, top, bottom; // edge margins: a margin anchors the node to that edge
    std::optional<float> percentX, percentY;        // position as a fraction of the parent's size
    std::optional<float> percentWidth, percentHeight;
    bool stretchWidth = false, stretchHeight = false; // with both margins of an axis: fill between them
    bool empty() const {
        return !left && !right && !top && !bottom && !percentX && !percentY && !percentWidth && !percentHeight &&
               !stretchWidth && !stretchHeight;
    }
};

struct AudioComponentDesc {
    std::string name = "Audio";
    std::string file;
    bool loop = false;
    float volume = 1.0f;
};

struct TextStyle {
    std::string text;
    std::string font;   // font file; empty = the engine's default font
    float fontSize = 24;
    Color3B color = Color3B::white();
    std::string hAlign = "center"; // left, center, right
    std::string vAlign = "center"; // top, center, bottom
};

enum class ScrollDirection { None, Vertical, Horizontal, Both };

struct NodeDesc {
    NodeKind kind = NodeKind::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    std::optional<Vec2> anchor; // kind default when absent (0.5, 0.5 for pictures and widgets, 0, 0 otherwise)
    std::optional<Size> size;
    Vec2 scale{1, 1};
    Vec2 rotation;              // rotation skew x, y (a plain rotation has x == y)
    Vec2 skew;
    bool visible = true;
    std::uint8_t opacity = 255;
    Color3B color = Color3B::white();
    int z = 0;
    bool flipX = false, flipY = false;
    bool cascadeColor = false, cascadeOpacity = true;
    std::optional<bool> touchEnabled; // widgets only; kind default when absent
    bool enabled = true;              // widgets only
    LayoutRules layout;
    std::vector<AudioComponentDesc> audio;
    std::vector<NodeDesc> children;

    // sprite, image, panel background; button pictures; check box pictures
    PictureRef picture;
    PictureRef pressed, disabled;                           // button
    PictureRef backgroundSelected, cross, crossDisabled;    // check box (picture = its background)
    bool selected = false;                                  // check box
    std::optional<TextStyle> text;                          // text; button title
    // panel, scroll view, list view
    std::optional<Color3B> backgroundColor;
    std::uint8_t backgroundOpacity = 255;
    std::optional<bool> clipping; // kind default when absent: scroll and list views clip, panels do not
    ScrollDirection direction = ScrollDirection::Vertical;
    std::optional<Size> innerSize;
    bool bounce = true;
    float itemMargin = 0;
    // particle: the particle file; scene: the nested scene file
    std::string file;
    std::string playAnimation; // scene: animation of the nested file's timeline played at load ("" = none)
    bool playLoop = false;
};

enum class FrameProperty { Position, Scale, RotationSkew, Skew, Visible, Opacity, Picture, ZOrder, Color, Event };

struct FrameDesc {
    int index = 0;
    bool tween = true;
    std::optional<EaseType> ease; // none = linear
    float easeParameter = 0;      // 0 = the curve's default
    // Position/Scale/RotationSkew/Skew: Vec2; Visible: bool; Opacity/ZOrder: int; Color: Color3B;
    // Picture: PictureRef; Event: std::string.
    std::variant<Vec2, bool, int, Color3B, PictureRef, std::string> value;
};

struct TrackDesc {
    std::string node;
    FrameProperty property = FrameProperty::Position;
    std::vector<FrameDesc> frames; // sorted by index, indices unique
};

struct AnimationDesc {
    std::string name;
    int start = 0, end = 0;
};

struct TimelineDesc {
    int duration = 0; // last frame index
    float speed = 1;
    std::vector<AnimationDesc> animations;
    std::vector<TrackDesc> tracks;
};

struct SceneDocument {
    NodeDesc root;
    std::optional<TimelineDesc> timeline;
};

const char* nodeKindName(NodeKind kind);
const char* framePropertyName(FrameProperty property);

} // namespace engine::studio
