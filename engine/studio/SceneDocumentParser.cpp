/*
 * Checks a scene's JSON and turns it into plain descriptions of a node tree and an optional
 * timeline. parseSceneDocument tests the format and version, then parseNode walks the tree
 * recursively and parseTimeline reads tracks and animations. One Checker is passed down through
 * all of them to carry the error text, while each function extends the path that the message will
 * name. The first failure ends the parse, since callers return as soon as a read gives false. Keys
 * that a place does not define are refused instead of ignored.
 */
#include "engine/studio/SceneDocumentParser.h"

#include "engine/base/CheckedNumber.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string_view>

namespace engine::studio {

using nlohmann::json;

namespace {

// Pairs the spelling used in files with the enumerator. The table is searched by name when parsing
// and by enumerator in nodeKindName.
struct Kind {
    const char* name;
    NodeKind kind;
};
// A kind added here also needs its case in keyAllowed; without one, its own keys are refused as
// unknown.
constexpr Kind kKinds[] = {
    {"node", NodeKind::Node},         {"sprite", NodeKind::Sprite},         {"image", NodeKind::Image},
    {"button", NodeKind::Button},     {"checkBox", NodeKind::CheckBox},     {"text", NodeKind::Text},
    {"panel", NodeKind::Panel},       {"scrollView", NodeKind::ScrollView}, {"listView", NodeKind::ListView},
    {"particle", NodeKind::Particle}, {"scene", NodeKind::Scene},
};

// The link from name to property is not one to one: two names lead to RotationSkew.
struct Property {
    const char* name;
    FrameProperty property;
};
// "rotation" and "rotationSkew" share an enumerator but take different values, a number and a
// pair, so parseTrack also has to remember which name was used. The order matters too, because a
// search by enumerator finds "rotation" first.
constexpr Property kProperties[] = {
    {"position", FrameProperty::Position}, {"scale", FrameProperty::Scale},
    {"rotation", FrameProperty::RotationSkew}, {"rotationSkew", FrameProperty::RotationSkew},
    {"skew", FrameProperty::Skew},         {"visible", FrameProperty::Visible},
    {"opacity", FrameProperty::Opacity},   {"picture", FrameProperty::Picture},
    {"zOrder", FrameProperty::ZOrder},     {"color", FrameProperty::Color},
    {"event", FrameProperty::Event},
};

struct Ease {
    const char* name;
    EaseType type;
};
// "linear" has no row: parseTrack accepts it separately and leaves the ease empty, which means the
// same.
constexpr Ease kEases[] = {
    {"backIn", EaseType::BackIn},
    {"backOut", EaseType::BackOut},
    {"backInOut", EaseType::BackInOut},
    {"elasticIn", EaseType::ElasticIn},
    {"elasticOut", EaseType::ElasticOut},
    {"elasticInOut", EaseType::ElasticInOut},
    {"exponentialIn", EaseType::ExponentialIn},
    {"exponentialOut", EaseType::ExponentialOut},
    {"exponentialInOut", EaseType::ExponentialInOut},
    {"bounceIn", EaseType::BounceIn},
    {"bounceOut", EaseType::BounceOut},
    {"bounceInOut", EaseType::BounceInOut},
    {"in", EaseType::In},
    {"out", EaseType::Out},
    {"inOut", EaseType::InOut},
    {"sineIn", EaseType::SineIn},
    {"sineOut", EaseType::SineOut},
    {"sineInOut", EaseType::SineInOut},
};

// Keys every node may carry, then the keys of each kind.
const std::set<std::string_view> kCommonKeys = {
    "kind", "name", "tag", "position", "anchor", "size", "scale", "rotation", "skew", "visible", "opacity",
    "color", "z", "flipX", "flipY", "cascadeColor", "cascadeOpacity", "layout", "components", "children"};
// The sets hold views of string literals, which last as long as the program, so the views stay
// valid.
const std::set<std::string_view> kWidgetKeys = {"touchEnabled", "enabled"};
const std::set<std::string_view> kPanelKeys = {"backgroundColor", "backgroundOpacity", "backgroundImage", "clipping"};
const std::set<std::string_view> kScrollKeys = {"direction", "innerSize", "bounce"};

// Looks at the common keys first, then the widget keys, then those of the kind itself. parseNode
// runs every key through this before reading values, which lets it read kind-specific keys later
// without asking for the kind again. For example, "picture" passes for a sprite but is refused for
// a button, whose key is "normal".
bool keyAllowed(NodeKind kind, std::string_view key) {
    if (kCommonKeys.count(key)) return true;
    // Widgets are found by exclusion, so a new kind counts as one and accepts "touchEnabled" and
    // "enabled" unless it is added to this test.
    bool widget = kind != NodeKind::Node && kind != NodeKind::Sprite && kind != NodeKind::Particle &&
                  kind != NodeKind::Scene;
    if (widget && kWidgetKeys.count(key)) return true;
    switch (kind) {
    case NodeKind::Node: return false;
    case NodeKind::Sprite:
    case NodeKind::Image: return key == "picture";
    case NodeKind::Button: return key == "normal" || key == "pressed" || key == "disabled" || key == "title";
    case NodeKind::CheckBox:
        return key == "background" || key == "backgroundSelected" || key == "cross" || key == "crossDisabled" ||
               key == "selected";
    // A text node carries its style keys directly, while a button keeps them inside its "title"
    // object.
    case NodeKind::Text: return key == "text" || key == "font" || key == "fontSize" || key == "textColor" ||
                                key == "hAlign" || key == "vAlign";
    case NodeKind::Panel: return kPanelKeys.count(key) > 0;
    case NodeKind::ScrollView: return kPanelKeys.count(key) || kScrollKeys.count(key);
    case NodeKind::ListView: return kPanelKeys.count(key) || kScrollKeys.count(key) || key == "itemMargin";
    case NodeKind::Particle: return key == "file";
    case NodeKind::Scene: return key == "file" || key == "play";
    }
    // Reached only for a value that matches no case above.
    return false;
}

// Reads values with a path for error messages; the first failure is kept and every later call returns false.
class Checker {
public:
    // Keeps a reference, so the string must outlive the checker. It is written only on failure and
    // stays as it was after a successful parse.
    explicit Checker(std::string& error) : error_(error) {}

    bool failed() const { return failed_; }
    // Always returns false, so that callers can report and leave in one statement. Because the
    // first message wins, a caller may add a general one after a failed read: a component whose
    // type is a number reports "expected a string", and the "missing type" that follows is
    // dropped.
    bool fail(const std::string& path, const std::string& what) {
        if (!failed_) error_ = path + ": " + what;
        failed_ = true;
        return false;
    }

    // The value must already be known to be an object, because asking an iterator of any other
    // kind of value for its key throws.
    bool onlyKeys(const json& object, const std::string& path, std::initializer_list<std::string_view> keys) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                return fail(path, "unknown key \"" + it.key() + "\"");
        return true;
    }

    // Whole numbers are accepted as well as fractions. The target is written only after both
    // checks pass, so a default already in it survives a failure.
    bool number(const json& v, const std::string& path, float& out) {
        if (!v.is_number()) return fail(path, "expected a number");
        // Coordinates, sizes, angles and the like: finite, and far inside what a float holds.
        static const NumberRange kAny{-1e9, 1e9};
        std::string problem;
        std::optional<double> d = checkNumber(v.get<double>(), kAny, problem);
        if (!d) return fail(path, problem);
        out = static_cast<float>(*d);
        return true;
    }
    // A number written as 3.0 is refused, since the library stores it as floating point. The
    // bounds lo and hi must fit an int, because the cast at the end does not check again.
    bool integer(const json& v, const std::string& path, int& out, long long lo, long long hi) {
        if (!v.is_number_integer()) return fail(path, "expected a whole number");
        // Unsigned values are capped at 2^62 before the conversion. Without the cap,
        // 18446744073709551615 would turn into -1 and could pass a lower bound of -1, as for a
        // tag; capped, it fails the upper bound.
        long long i = v.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(v.get<std::uint64_t>(), 1ull << 62))
                                             : v.get<long long>();
        if (i < lo || i > hi)
            return fail(path, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                  ", not " + std::to_string(i));
        out = static_cast<int>(i);
        return true;
    }
    bool boolean(const json& v, const std::string& path, bool& out) {
        if (!v.is_boolean()) return fail(path, "expected true or false");
        out = v.get<bool>();
        return true;
    }
    bool string(const json& v, const std::string& path, std::string& out) {
        if (!v.is_string()) return fail(path, "expected a string");
        out = v.get<std::string>();
        return true;
    }
    // The y value is not read when x fails, and x may then already have been written, so the
    // result counts only when this returns true.
    bool pair(const json& v, const std::string& path, Vec2& out) {
        if (!v.is_array() || v.size() != 2) return fail(path, "expected [x, y]");
        return number(v[0], path + "[0]", out.x) && number(v[1], path + "[1]", out.y);
    }
    // A scale is one number for both axes or [x, y].
    bool scale(const json& v, const std::string& path, Vec2& out) {
        if (v.is_number()) {
            float s = 1;
            if (!number(v, path, s)) return false;
            // A plain 2 becomes {2, 2}, so later code sees one form only.
            out = {s, s};
            return true;
        }
        return pair(v, path, out);
    }
    // Zero is allowed. Reading into a local pair first leaves the caller's size untouched when a
    // component is negative.
    bool size(const json& v, const std::string& path, Size& out) {
        Vec2 p;
        if (!pair(v, path, p)) return false;
        if (p.x < 0 || p.y < 0) return fail(path, "a size cannot be negative");
        out = {p.x, p.y};
        return true;
    }
    bool color(const json& v, const std::string& path, Color3B& out) {
        if (!v.is_array() || v.size() != 3) return fail(path, "expected [r, g, b]");
        int c[3] = {};
        // The channels are range-checked as ints before they are narrowed, so 256 is refused
        // instead of wrapping to 0.
        for (int i = 0; i < 3; ++i)
            if (!integer(v[i], path + "[" + std::to_string(i) + "]", c[i], 0, 255)) return false;
        out = {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])};
        return true;
    }
    // Reads through an int for the same reason as color: the range test has to see the value
    // before it is narrowed.
    bool byte(const json& v, const std::string& path, std::uint8_t& out) {
        int i = 0;
        if (!integer(v, path, i, 0, 255)) return false;
        out = static_cast<std::uint8_t>(i);
        return true;
    }
    bool picture(const json& v, const std::string& path, PictureRef& out) {
        // Exactly one key is required, so an object with both "file" and "frame" fails here and
        // the order of the tests below cannot matter.
        if (!v.is_object() || v.size() != 1) return fail(path, "expected {\"file\": ...} or {\"frame\": ...}");
        if (v.contains("file")) out.source = PictureRef::Source::File;
        else if (v.contains("frame")) out.source = PictureRef::Source::Frame;
        else return fail(path, "expected {\"file\": ...} or {\"frame\": ...}");
        const char* key = out.source == PictureRef::Source::File ? "file" : "frame";
        if (!string(v.at(key), path + "." + key, out.name)) return false;
        // PictureRef treats an empty name as having no picture, so an empty name in a file would
        // pass for an absent one.
        if (out.name.empty()) return fail(path, "empty picture name");
        return true;
    }

private:
    std::string& error_;
    bool failed_ = false;
};

// Works in two passes: the fields are read first, then their combinations are checked, because a
// conflict can only be seen once both sides are known. The combination rules leave at most one way
// to place and one way to size each axis, apart from stretching, which does both with its two
// margins.
bool parseLayout(Checker& c, const json& v, const std::string& path, LayoutRules& out) {
    if (!v.is_object()) return c.fail(path, "expected an object");
    if (!c.onlyKeys(v, path, {"left", "right", "top", "bottom", "percentX", "percentY", "percentWidth",
                              "percentHeight", "stretchWidth", "stretchHeight"}))
        return false;
    // A missing key succeeds and leaves the field empty, which keeps "no margin" apart from a
    // margin of 0.
    auto optionalNumber = [&](const char* key, std::optional<float>& field) {
        if (!v.contains(key)) return true;
        float f = 0;
        if (!c.number(v.at(key), path + "." + key, f)) return false;
        field = f;
        return true;
    };
    if (!optionalNumber("left", out.left) || !optionalNumber("right", out.right) || !optionalNumber("top", out.top) ||
        !optionalNumber("bottom", out.bottom) || !optionalNumber("percentX", out.percentX) ||
        !optionalNumber("percentY", out.percentY) || !optionalNumber("percentWidth", out.percentWidth) ||
        !optionalNumber("percentHeight", out.percentHeight))
        return false;
    if (v.contains("stretchWidth") && !c.boolean(v.at("stretchWidth"), path + ".stretchWidth", out.stretchWidth))
        return false;
    if (v.contains("stretchHeight") && !c.boolean(v.at("stretchHeight"), path + ".stretchHeight", out.stretchHeight))
        return false;
    // With both margins but no stretch, placeInParent would follow the left one and ignore the
    // right.
    if (out.left && out.right && !out.stretchWidth)
        return c.fail(path, "left and right margins together need stretchWidth");
    if (out.top && out.bottom && !out.stretchHeight)
        return c.fail(path, "top and bottom margins together need stretchHeight");
    // A margin takes precedence over a percentage in placeInParent, so a file with left 10 and
    // percentX 0.5 would have its 0.5 silently ignored.
    if (out.percentX && (out.left || out.right)) return c.fail(path, "percentX cannot be combined with a side margin");
    if (out.percentY && (out.top || out.bottom)) return c.fail(path, "percentY cannot be combined with a side margin");
    // Both would set the width, and the stretched one would overwrite the other.
    if (out.percentWidth && out.stretchWidth) return c.fail(path, "percentWidth cannot be combined with stretchWidth");
    if (out.percentHeight && out.stretchHeight)
        return c.fail(path, "percentHeight cannot be combined with stretchHeight");
    // placeInParent dereferences both margins when it stretches, so this check is what guarantees
    // that they exist. Together with the test above it makes stretchWidth true exactly when both
    // side margins are given; the vertical axis follows the same pattern.
    if (out.stretchWidth && !(out.left && out.right))
        return c.fail(path, "stretchWidth needs both left and right margins");
    if (out.stretchHeight && !(out.top && out.bottom))
        return c.fail(path, "stretchHeight needs both top and bottom margins");
    return true;
}

// Each entry starts from the defaults of AudioComponentDesc, so a component that gives only its
// type and file gets the name "Audio", no loop and volume 1. An entry joins the list only after
// all of its checks have passed.
bool parseComponents(Checker& c, const json& v, const std::string& path, std::vector<AudioComponentDesc>& out) {
    if (!v.is_array()) return c.fail(path, "expected a list of components");
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::string p = path + "[" + std::to_string(i) + "]";
        const json& item = v[i];
        if (!item.is_object()) return c.fail(p, "expected an object");
        std::string type;
        if (!item.contains("type") || !c.string(item.at("type"), p + ".type", type)) return c.fail(p, "missing type");
        // The type is settled before the keys are checked, because the list of allowed keys below
        // belongs to audio.
        if (type != "audio") return c.fail(p + ".type", "unknown component type \"" + type + "\"");
        if (!c.onlyKeys(item, p, {"type", "name", "file", "loop", "volume"})) return false;
        AudioComponentDesc audio;
        if (item.contains("name") && !c.string(item.at("name"), p + ".name", audio.name)) return false;
        if (!item.contains("file")) return c.fail(p, "an audio component needs a file");
        if (!c.string(item.at("file"), p + ".file", audio.file)) return false;
        if (item.contains("loop") && !c.boolean(item.at("loop"), p + ".loop", audio.loop)) return false;
        if (item.contains("volume")) {
            if (!c.number(item.at("volume"), p + ".volume", audio.volume)) return false;
            // Out of range is an error here, unlike AudioComponent::setVolume, which clamps.
            if (audio.volume < 0 || audio.volume > 1) return c.fail(p + ".volume", "volume must be within 0..1");
        }
        out.push_back(std::move(audio));
    }
    return true;
}

// Serves two shapes with one reader: the style keys of a text node, which sit on the node itself,
// and the object under a button's "title". Keys that are absent keep the TextStyle defaults, such
// as size 24 and centred alignment.
bool parseTextStyle(Checker& c, const json& v, const std::string& path, TextStyle& out, bool titleObject) {
    // The key names for text and colour are parameters because a text node's "color" is already
    // the common node colour, so its text colour is called "textColor"; a title has no such clash
    // and uses "color".
    auto read = [&](const json& object, const std::string& base, const char* textKey, const char* colorKey) {
        if (object.contains(textKey) && !c.string(object.at(textKey), base + "." + textKey, out.text)) return false;
        if (object.contains("font") && !c.string(object.at("font"), base + ".font", out.font)) return false;
        if (object.contains("fontSize")) {
            if (!c.number(object.at("fontSize"), base + ".fontSize", out.fontSize)) return false;
            // Zero is refused and 1000 is the largest size accepted.
            if (out.fontSize <= 0 || out.fontSize > 1000) return c.fail(base + ".fontSize", "font size out of range");
        }
        if (object.contains(colorKey) && !c.color(object.at(colorKey), base + "." + colorKey, out.color)) return false;
        // The first letter of the key selects both the field and the words allowed for it: "left"
        // is valid for hAlign, and "top" only for vAlign.
        for (const char* key : {"hAlign", "vAlign"}) {
            if (!object.contains(key)) continue;
            std::string& field = key[0] == 'h' ? out.hAlign : out.vAlign;
            if (!c.string(object.at(key), base + "." + key, field)) return false;
            bool ok = key[0] == 'h' ? (field == "left" || field == "center" || field == "right")
                                    : (field == "top" || field == "center" || field == "bottom");
            if (!ok) return c.fail(base + "." + key, "unknown alignment \"" + field + "\"");
        }
        return true;
    };
    // Only a title needs its keys checked here. For a text node, v is the whole node, whose keys
    // parseNode has already checked and which holds many that are not about text.
    if (titleObject) {
        if (!v.is_object()) return c.fail(path, "expected an object");
        if (!c.onlyKeys(v, path, {"text", "font", "fontSize", "color", "hAlign", "vAlign"})) return false;
        return read(v, path, "text", "color");
    }
    return read(v, path, "text", "textColor");
}

// The words must match exactly, including case. On failure the direction keeps its earlier value.
bool parseDirection(Checker& c, const json& v, const std::string& path, ScrollDirection& out) {
    std::string s;
    if (!c.string(v, path, s)) return false;
    if (s == "vertical") out = ScrollDirection::Vertical;
    else if (s == "horizontal") out = ScrollDirection::Horizontal;
    else if (s == "both") out = ScrollDirection::Both;
    else if (s == "none") out = ScrollDirection::None;
    else return c.fail(path, "unknown direction \"" + s + "\"");
    return true;
}

// Reads one node and, through itself, everything below it. The kind comes first because it decides
// which keys may appear, then the keys are checked, then the values are read, and the children
// come last. An absent key leaves the NodeDesc default in place. On failure the description may be
// partly filled, so callers have to discard it.
bool parseNode(Checker& c, const json& v, const std::string& path, NodeDesc& out, int depth) {
    // The root has depth 0, so nodes are accepted down to depth kMaxTreeDepth. Testing before
    // anything else is what bounds the recursion.
    if (depth > kMaxTreeDepth) return c.fail(path, "the tree is nested too deeply");
    if (!v.is_object()) return c.fail(path, "expected a node object");
    // A node without "kind" is a plain node; the name is also kept for the messages below.
    std::string kindName = "node";
    if (v.contains("kind") && !c.string(v.at("kind"), path + ".kind", kindName)) return false;
    auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kind& k) { return kindName == k.name; });
    if (kind == std::end(kKinds)) return c.fail(path + ".kind", "unknown node kind \"" + kindName + "\"");
    out.kind = kind->kind;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (!keyAllowed(out.kind, it.key()))
            return c.fail(path, "unknown key \"" + it.key() + "\" for a " + kindName);

    auto has = [&](const char* key) { return v.contains(key); };
    // Throws for a missing key, so each use follows a successful has for the same key.
    auto at = [&](const char* key) -> const json& { return v.at(key); };
    auto sub = [&](const char* key) { return path + "." + key; };
    if (has("name") && !c.string(at("name"), sub("name"), out.name)) return false;
    // The lower limit is -1 because that is the value of a node without a tag.
    if (has("tag") && !c.integer(at("tag"), sub("tag"), out.tag, -1, 2147483647)) return false;
    if (has("position") && !c.pair(at("position"), sub("position"), out.position)) return false;
    if (has("anchor")) {
        // Read into a local and assigned afterwards, so the optional is filled only by a complete
        // value. An absent key leaves it empty, which means the default of the kind and differs
        // from an explicit [0, 0]. The other optional fields below are handled in the same way.
        Vec2 a;
        if (!c.pair(at("anchor"), sub("anchor"), a)) return false;
        out.anchor = a;
    }
    if (has("size")) {
        Size s;
        if (!c.size(at("size"), sub("size"), s)) return false;
        out.size = s;
    }
    if (has("scale") && !c.scale(at("scale"), sub("scale"), out.scale)) return false;
    if (has("rotation")) {
        // A plain rotation or [x, y] rotation skew; stored the same way.
        if (at("rotation").is_number()) {
            float r = 0;
            if (!c.number(at("rotation"), sub("rotation"), r)) return false;
            // A plain 30 is stored as {30, 30}.
            out.rotation = {r, r};
        } else if (!c.pair(at("rotation"), sub("rotation"), out.rotation)) {
            return false;
        }
    }
    if (has("skew") && !c.pair(at("skew"), sub("skew"), out.skew)) return false;
    if (has("visible") && !c.boolean(at("visible"), sub("visible"), out.visible)) return false;
    if (has("opacity") && !c.byte(at("opacity"), sub("opacity"), out.opacity)) return false;
    if (has("color") && !c.color(at("color"), sub("color"), out.color)) return false;
    if (has("z") && !c.integer(at("z"), sub("z"), out.z, -1000000, 1000000)) return false;
    if (has("flipX") && !c.boolean(at("flipX"), sub("flipX"), out.flipX)) return false;
    if (has("flipY") && !c.boolean(at("flipY"), sub("flipY"), out.flipY)) return false;
    if (has("cascadeColor") && !c.boolean(at("cascadeColor"), sub("cascadeColor"), out.cascadeColor)) return false;
    if (has("cascadeOpacity") && !c.boolean(at("cascadeOpacity"), sub("cascadeOpacity"), out.cascadeOpacity))
        return false;
    if (has("touchEnabled")) {
        bool t = false;
        if (!c.boolean(at("touchEnabled"), sub("touchEnabled"), t)) return false;
        // Being set to false differs from being absent, which leaves the choice to the kind's
        // default.
        out.touchEnabled = t;
    }
    if (has("enabled") && !c.boolean(at("enabled"), sub("enabled"), out.enabled)) return false;
    if (has("layout") && !parseLayout(c, at("layout"), sub("layout"), out.layout)) return false;
    if (has("components") && !parseComponents(c, at("components"), sub("components"), out.audio)) return false;

    // kind-specific
    if (has("picture") && !c.picture(at("picture"), sub("picture"), out.picture)) return false;
    // "picture", "normal", "background" and "backgroundImage" all fill the same field. They cannot
    // overwrite each other, because keyAllowed admits at most one of them for any kind.
    if (has("normal") && !c.picture(at("normal"), sub("normal"), out.picture)) return false;
    if (has("background") && !c.picture(at("background"), sub("background"), out.picture)) return false;
    if (has("backgroundImage") && !c.picture(at("backgroundImage"), sub("backgroundImage"), out.picture)) return false;
    if (has("pressed") && !c.picture(at("pressed"), sub("pressed"), out.pressed)) return false;
    if (has("disabled") && !c.picture(at("disabled"), sub("disabled"), out.disabled)) return false;
    if (has("backgroundSelected") &&
        !c.picture(at("backgroundSelected"), sub("backgroundSelected"), out.backgroundSelected))
        return false;
    if (has("cross") && !c.picture(at("cross"), sub("cross"), out.cross)) return false;
    if (has("crossDisabled") && !c.picture(at("crossDisabled"), sub("crossDisabled"), out.crossDisabled)) return false;
    if (has("selected") && !c.boolean(at("selected"), sub("selected"), out.selected)) return false;
    // A text node gets a style even if it has no text keys, so its text field is always filled
    // after a successful parse.
    if (out.kind == NodeKind::Text) {
        TextStyle style;
        if (!parseTextStyle(c, v, path, style, false)) return false;
        out.text = style;
    }
    // Uses the same field as a text node's own style; only buttons may have a title, so the two
    // never meet.
    if (has("title")) {
        TextStyle style;
        if (!parseTextStyle(c, at("title"), sub("title"), style, true)) return false;
        out.text = style;
    }
    if (has("backgroundColor")) {
        Color3B color;
        if (!c.color(at("backgroundColor"), sub("backgroundColor"), color)) return false;
        // Staying empty means that no background colour was given, which white could not express.
        out.backgroundColor = color;
    }
    if (has("backgroundOpacity") && !c.byte(at("backgroundOpacity"), sub("backgroundOpacity"), out.backgroundOpacity))
        return false;
    if (has("clipping")) {
        bool clip = false;
        if (!c.boolean(at("clipping"), sub("clipping"), clip)) return false;
        out.clipping = clip;
    }
    if (has("direction") && !parseDirection(c, at("direction"), sub("direction"), out.direction)) return false;
    if (has("innerSize")) {
        Size s;
        if (!c.size(at("innerSize"), sub("innerSize"), s)) return false;
        out.innerSize = s;
    }
    if (has("bounce") && !c.boolean(at("bounce"), sub("bounce"), out.bounce)) return false;
    if (has("itemMargin") && !c.number(at("itemMargin"), sub("itemMargin"), out.itemMargin)) return false;
    if (has("file") && !c.string(at("file"), sub("file"), out.file)) return false;
    // Placed outside the test for the key, so a missing file and an empty name are both refused
    // for the two kinds that load one.
    if ((out.kind == NodeKind::Particle || out.kind == NodeKind::Scene) && out.file.empty())
        return c.fail(path, std::string("a ") + kindName + " needs a file");
    if (has("play")) {
        const json& play = at("play");
        if (!play.is_object()) return c.fail(sub("play"), "expected an object");
        if (!c.onlyKeys(play, sub("play"), {"animation", "loop"})) return false;
        // The animation is required once "play" is present, since a loop setting means nothing
        // without it.
        if (!play.contains("animation")) return c.fail(sub("play"), "missing animation");
        if (!c.string(play.at("animation"), sub("play") + ".animation", out.playAnimation)) return false;
        if (play.contains("loop") && !c.boolean(play.at("loop"), sub("play") + ".loop", out.playLoop)) return false;
    }

    if (has("children")) {
        const json& children = at("children");
        if (!children.is_array()) return c.fail(sub("children"), "expected a list of nodes");
        // The list gets its full size before the loop, so each child is parsed in place and the
        // reference passed down is not invalidated by growth. The path grows with the depth, as in
        // root.children[0].children[2].
        out.children.resize(children.size());
        for (std::size_t i = 0; i < children.size(); ++i)
            if (!parseNode(c, children[i], path + ".children[" + std::to_string(i) + "]", out.children[i], depth + 1))
                return false;
    }
    return true;
}

// Checks one value against its property and stores it in the frame's variant. The alternative
// stored has to be the one that FrameDesc lists for the property, because the variant itself does
// not record which property it belongs to. Each case therefore reads into a local of exactly that
// type.
bool parseFrameValue(Checker& c, FrameProperty property, const json& v, const std::string& path, FrameDesc& out,
                     bool plainRotation) {
    switch (property) {
    case FrameProperty::Position:
    // Both need a full pair; the single-number shorthand exists for scale alone among the vector
    // properties, apart from plain rotation.
    case FrameProperty::Skew: {
        Vec2 p;
        if (!c.pair(v, path, p)) return false;
        out.value = p;
        return true;
    }
    case FrameProperty::Scale: {
        Vec2 s;
        if (!c.scale(v, path, s)) return false;
        out.value = s;
        return true;
    }
    case FrameProperty::RotationSkew: {
        Vec2 r;
        // A "rotation" track takes one number, so 45 becomes {45, 45}, and a "rotationSkew" track
        // takes a pair. Unlike a node's "rotation" key, the form is fixed by the track's name and
        // not by the value found.
        if (plainRotation) {
            if (!c.number(v, path, r.x)) return false;
            r.y = r.x;
        } else if (!c.pair(v, path, r)) {
            return false;
        }
        out.value = r;
        return true;
    }
    case FrameProperty::Visible: {
        bool b = true;
        if (!c.boolean(v, path, b)) return false;
        out.value = b;
        return true;
    }
    case FrameProperty::Opacity: {
        int i = 0;
        if (!c.integer(v, path, i, 0, 255)) return false;
        // Stored as an int, since the variant has no byte alternative; the check has already kept
        // it within 0..255.
        out.value = i;
        return true;
    }
    case FrameProperty::ZOrder: {
        int i = 0;
        // The same limits as a node's "z", so a track cannot reach an order that a node could not
        // be given.
        if (!c.integer(v, path, i, -1000000, 1000000)) return false;
        out.value = i;
        return true;
    }
    case FrameProperty::Color: {
        Color3B color;
        if (!c.color(v, path, color)) return false;
        out.value = color;
        return true;
    }
    case FrameProperty::Picture: {
        PictureRef p;
        if (!c.picture(v, path, p)) return false;
        out.value = p;
        return true;
    }
    case FrameProperty::Event: {
        std::string s;
        if (!c.string(v, path, s)) return false;
        out.value = s;
        return true;
    }
    }
    // Each case above returns, so only a value outside the enumeration gets here.
    return c.fail(path, "unknown property");
}

// Reads the node name and the property before the frames, because the property decides what form
// each frame's value must have. An empty list of frames is accepted. The node name only has to be
// non-empty; it is not compared with the tree here.
bool parseTrack(Checker& c, const json& v, const std::string& path, TrackDesc& out) {
    if (!v.is_object()) return c.fail(path, "expected a track object");
    if (!c.onlyKeys(v, path, {"node", "property", "frames"})) return false;
    // If the node is present but not a string, the checker keeps that first message and "missing
    // node" is dropped. The property and frame index below work the same way.
    if (!v.contains("node") || !c.string(v.at("node"), path + ".node", out.node)) return c.fail(path, "missing node");
    if (out.node.empty()) return c.fail(path + ".node", "empty node name");
    std::string propertyName;
    if (!v.contains("property") || !c.string(v.at("property"), path + ".property", propertyName))
        return c.fail(path, "missing property");
    auto property = std::find_if(std::begin(kProperties), std::end(kProperties),
                                 [&](const Property& p) { return propertyName == p.name; });
    if (property == std::end(kProperties))
        return c.fail(path + ".property", "unknown property \"" + propertyName + "\"");
    out.property = property->property;
    // Taken from the name, because the enumerator is the same for both rotation forms.
    bool plainRotation = propertyName == "rotation";
    if (!v.contains("frames") || !v.at("frames").is_array()) return c.fail(path, "expected a list of frames");
    const json& frames = v.at("frames");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string p = path + ".frames[" + std::to_string(i) + "]";
        const json& f = frames[i];
        if (!f.is_object()) return c.fail(p, "expected a frame object");
        if (!c.onlyKeys(f, p, {"frame", "value", "tween", "ease", "easeParameter"})) return false;
        FrameDesc frame;
        if (!f.contains("frame") || !c.integer(f.at("frame"), p + ".frame", frame.index, 0, kMaxFrameIndex))
            return c.fail(p, "missing frame index");
        // Indices must rise strictly: 0, 10, 10 fails at the second 10. This keeps them unique and
        // makes the last frame the one with the highest index, which parseTimeline relies on.
        if (!out.frames.empty() && frame.index <= out.frames.back().index)
            return c.fail(p + ".frame", "frames must be in increasing order");
        if (!f.contains("value")) return c.fail(p, "missing value");
        if (!parseFrameValue(c, out.property, f.at("value"), p + ".value", frame, plainRotation)) return false;
        if (f.contains("tween") && !c.boolean(f.at("tween"), p + ".tween", frame.tween)) return false;
        if (f.contains("ease")) {
            std::string ease;
            if (!c.string(f.at("ease"), p + ".ease", ease)) return false;
            // Naming "linear" and leaving the ease out give the same result, an empty ease.
            if (ease != "linear") {
                auto e = std::find_if(std::begin(kEases), std::end(kEases), [&](const Ease& x) { return ease == x.name; });
                if (e == std::end(kEases)) return c.fail(p + ".ease", "unknown ease \"" + ease + "\"");
                frame.ease = e->type;
            }
        }
        // Read on its own, so a parameter is accepted without an ease; 0 stays as the mark for the
        // curve's default.
        if (f.contains("easeParameter") && !c.number(f.at("easeParameter"), p + ".easeParameter", frame.easeParameter))
            return false;
        out.frames.push_back(std::move(frame));
    }
    return true;
}

// Reads tracks and animations while noting the highest frame index they use, then settles the
// duration against it. That step has to come last, since any track or animation may raise the
// index.
bool parseTimeline(Checker& c, const json& v, const std::string& path, TimelineDesc& out) {
    if (!v.is_object()) return c.fail(path, "expected a timeline object");
    if (!c.onlyKeys(v, path, {"duration", "speed", "animations", "tracks"})) return false;
    // Remembered separately because 0 is a valid duration and so cannot stand for a missing one.
    bool hasDuration = v.contains("duration");
    if (hasDuration && !c.integer(v.at("duration"), path + ".duration", out.duration, 0, kMaxFrameIndex)) return false;
    if (v.contains("speed")) {
        if (!c.number(v.at("speed"), path + ".speed", out.speed)) return false;
        // The upper limit is included and zero is not.
        if (out.speed <= 0 || out.speed > 100) return c.fail(path + ".speed", "speed must be above 0 and at most 100");
    }
    int lastFrame = 0;
    if (v.contains("tracks")) {
        const json& tracks = v.at("tracks");
        if (!tracks.is_array()) return c.fail(path + ".tracks", "expected a list of tracks");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            TrackDesc track;
            if (!parseTrack(c, tracks[i], path + ".tracks[" + std::to_string(i) + "]", track)) return false;
            // A track without frames has no last frame and adds nothing to the length.
            if (!track.frames.empty()) lastFrame = std::max(lastFrame, track.frames.back().index);
            out.tracks.push_back(std::move(track));
        }
    }
    if (v.contains("animations")) {
        const json& animations = v.at("animations");
        if (!animations.is_array()) return c.fail(path + ".animations", "expected a list of animations");
        for (std::size_t i = 0; i < animations.size(); ++i) {
            std::string p = path + ".animations[" + std::to_string(i) + "]";
            const json& a = animations[i];
            if (!a.is_object()) return c.fail(p, "expected an animation object");
            if (!c.onlyKeys(a, p, {"name", "start", "end"})) return false;
            AnimationDesc animation;
            if (!a.contains("name") || !c.string(a.at("name"), p + ".name", animation.name))
                return c.fail(p, "missing name");
            if (!a.contains("start") || !c.integer(a.at("start"), p + ".start", animation.start, 0, kMaxFrameIndex))
                return c.fail(p, "missing start");
            if (!a.contains("end") || !c.integer(a.at("end"), p + ".end", animation.end, 0, kMaxFrameIndex))
                return c.fail(p, "missing end");
            // Equal values are accepted and describe an animation of a single frame.
            if (animation.end < animation.start) return c.fail(p, "end comes before start");
            // Names have to be unique because a scene node's "play" picks an animation by name.
            // Only the animations before this one are compared, which is enough to find every
            // pair.
            for (const AnimationDesc& other : out.animations)
                if (other.name == animation.name) return c.fail(p + ".name", "animation \"" + animation.name + "\" twice");
            lastFrame = std::max(lastFrame, animation.end);
            out.animations.push_back(std::move(animation));
        }
    }
    // With tracks ending at 40 and an animation ending at 60, a missing duration becomes 60, a
    // stated 80 is kept, and a stated 50 is refused.
    if (!hasDuration) out.duration = lastFrame;
    else if (out.duration < lastFrame) return c.fail(path + ".duration", "shorter than its frames and animations");
    return true;
}

} // namespace

// Returns string literals, so the caller has nothing to free. The "?" appears only for a kind
// without a row in the table.
const char* nodeKindName(NodeKind kind) {
    for (const Kind& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

const char* framePropertyName(FrameProperty property) {
    // Handled before the search, which would find "rotation" first. That name stands for a single
    // number, while the stored value is always a pair.
    if (property == FrameProperty::RotationSkew) return "rotationSkew";
    for (const Property& p : kProperties)
        if (p.property == property) return p.name;
    return "?";
}

// Gives either a complete document or nothing, with the reason in error. The format name and
// version are tested before the content, so a file of another version is reported as such and not
// by the first key that differs.
std::optional<SceneDocument> parseSceneDocument(const json& scene, std::string& error) {
    Checker c(error);
    // The readers test a value's type before converting it, so ordinary mistakes do not throw. The
    // handler turns whatever the library or a failed allocation still raises into a normal error.
    try {
        if (!scene.is_object()) {
            c.fail("scene", "expected an object");
            return std::nullopt;
        }
        if (!c.onlyKeys(scene, "scene", {"format", "version", "root", "timeline"})) return std::nullopt;
        std::string format;
        // A missing format and a wrong one give the same message, while a value that is not a
        // string is reported as that.
        if (!scene.contains("format") || !c.string(scene.at("format"), "scene.format", format) ||
            format != kSceneFormatName) {
            c.fail("scene.format", std::string("expected \"") + kSceneFormatName + "\"");
            return std::nullopt;
        }
        int version = 0;
        // The wide range lets a whole number such as 7 reach the comparison and be reported as the
        // wrong version.
        if (!scene.contains("version") || !c.integer(scene.at("version"), "scene.version", version, 0, 1 << 30) ||
            version != kSceneFormatVersion) {
            c.fail("scene.version", "expected version " + std::to_string(kSceneFormatVersion));
            return std::nullopt;
        }
        SceneDocument document;
        if (!scene.contains("root")) {
            c.fail("scene", "missing root");
            return std::nullopt;
        }
        if (!parseNode(c, scene.at("root"), "root", document.root, 0)) return std::nullopt;
        // Without the key the document's timeline stays empty, which differs from a timeline with
        // no tracks.
        if (scene.contains("timeline")) {
            TimelineDesc timeline;
            if (!parseTimeline(c, scene.at("timeline"), "timeline", timeline)) return std::nullopt;
            document.timeline = std::move(timeline);
        }
        return document;
    } catch (const std::exception& e) {
        c.fail("scene", std::string("unreadable: ") + e.what());
        return std::nullopt;
    }
}

} // namespace engine::studio
