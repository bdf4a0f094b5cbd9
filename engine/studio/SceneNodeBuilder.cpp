/*
 * Turns the plain description of a scene into live nodes, widgets and components. For each
 * description build() makes the bare object by kind, applies the properties common to all kinds,
 * then recurses into the children and attaches them. A nested scene file is read and built by a
 * second builder, which is handed the chain of files around it so that cycles can be stopped. Some
 * unloadable content is replaced by an empty node with a log entry, while a node that cannot be
 * made at all fails the whole tree.
 */
#include "engine/studio/SceneNodeBuilder.h"

#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/AudioComponent.h"
#include "engine/studio/Layout.h"
#include "engine/studio/SceneInfo.h"
#include "engine/studio/SceneReader.h"
#include "engine/studio/TimelineAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::studio {

namespace {
constexpr const char* kTag = "studio";

ui::TextureResType resType(const PictureRef& p) {
    return p.source == PictureRef::Source::Frame ? ui::TextureResType::Plist : ui::TextureResType::Local;
}

// Any other string, the empty one included, means centre; vAlignment follows the same rule.
TextHAlignment hAlignment(const std::string& s) {
    return s == "left" ? TextHAlignment::Left : s == "right" ? TextHAlignment::Right : TextHAlignment::Center;
}
TextVAlignment vAlignment(const std::string& s) {
    return s == "top" ? TextVAlignment::Top : s == "bottom" ? TextVAlignment::Bottom : TextVAlignment::Center;
}

ui::ScrollView::Direction scrollDirection(ScrollDirection d) {
    switch (d) {
    case ScrollDirection::None: return ui::ScrollView::Direction::None;
    case ScrollDirection::Vertical: return ui::ScrollView::Direction::Vertical;
    case ScrollDirection::Horizontal: return ui::ScrollView::Direction::Horizontal;
    case ScrollDirection::Both: return ui::ScrollView::Direction::Both;
    }
    // Reached only by a value outside the enum. The switch has no default label, so a compiler can
    // warn when a new direction is not handled.
    return ui::ScrollView::Direction::Vertical;
}

// Shared by panels and the scrolling kinds, which differ only in clipsByDefault: false for a plain
// panel, true for scroll and list views. A clipping value in the file wins either way, so an
// explicit false turns clipping off on a scroll view.
void setupPanel(ui::Layout* panel, const NodeDesc& desc, bool clipsByDefault) {
    // Background opacity is applied only together with a colour; given alone it has no effect.
    if (desc.backgroundColor) {
        panel->setBackGroundColor(*desc.backgroundColor);
        panel->setBackGroundColorOpacity(desc.backgroundOpacity);
    }
    if (!desc.picture.empty()) panel->setBackGroundImage(desc.picture.name, resType(desc.picture));
    panel->setClippingEnabled(desc.clipping.value_or(clipsByDefault));
}

void setupScroll(ui::ScrollView* view, const NodeDesc& desc) {
    setupPanel(view, desc, true);
    view->setDirection(scrollDirection(desc.direction));
    view->setBounceEnabled(desc.bounce);
}
} // namespace

// outerFiles lists the files that enclose this one, outermost first, without fileName itself.
SceneNodeBuilder::SceneNodeBuilder(std::string fileName, std::vector<std::string> outerFiles)
    : fileName_(std::move(fileName)), outerFiles_(std::move(outerFiles)) {}

Node* SceneNodeBuilder::buildRoot(const SceneDocument& document) {
    Node* root = build(document.root);
    if (!root) return nullptr;
    // When the document's root is itself a nested scene, the inner buildRoot has already marked
    // this same node. That mark is kept, so it goes on naming the inner file.
    if (!SceneInfo::of(root)) root->addComponent(SceneInfo::create(fileName_));
    return root;
}

Node* SceneNodeBuilder::makeNode(const NodeDesc& desc) {
    switch (desc.kind) {
    case NodeKind::Node: return Node::create();
    case NodeKind::Sprite: {
        Sprite* sprite = Sprite::create();
        if (!sprite) return nullptr;
        if (!desc.picture.empty()) {
            if (desc.picture.source == PictureRef::Source::Frame) sprite->setSpriteFrame(desc.picture.name);
            else sprite->setTexture(desc.picture.name);
        }
        sprite->setFlippedX(desc.flipX);
        sprite->setFlippedY(desc.flipY);
        return sprite;
    }
    case NodeKind::Image: {
        ui::ImageView* image = ui::ImageView::create();
        if (!image) return nullptr;
        if (!desc.picture.empty()) image->loadTexture(desc.picture.name, resType(desc.picture));
        // Only a size that differs from the loaded picture's switches off picture sizing: a 100x50
        // picture described as 200x50 is switched, one described as 100x50 is not. The picture
        // must be loaded first, because the comparison reads the size it gave the view. The size
        // itself is set later, in applyCommon.
        if (desc.size && !desc.picture.empty() && *desc.size != image->getContentSize())
            image->ignoreContentAdaptWithSize(false);
        image->getVirtualRenderer()->setFlippedX(desc.flipX);
        image->getVirtualRenderer()->setFlippedY(desc.flipY);
        return image;
    }
    case NodeKind::Button: {
        ui::Button* button = ui::Button::create();
        if (!button) return nullptr;
        button->loadTextureNormal(desc.picture.name, resType(desc.picture));
        button->loadTexturePressed(desc.pressed.name, resType(desc.pressed));
        button->loadTextureDisabled(desc.disabled.name, resType(desc.disabled));
        // Font, size and colour matter only when there is a title to show. An empty font name
        // leaves the button's own font in place.
        if (desc.text && !desc.text->text.empty()) {
            if (!desc.text->font.empty()) button->setTitleFontName(desc.text->font);
            button->setTitleFontSize(desc.text->fontSize);
            button->setTitleColor(desc.text->color);
            button->setTitleText(desc.text->text);
        }
        return button;
    }
    case NodeKind::CheckBox: {
        ui::CheckBox* box = ui::CheckBox::create();
        if (!box) return nullptr;
        box->loadTextureBackGround(desc.picture.name, resType(desc.picture));
        box->loadTextureBackGroundSelected(desc.backgroundSelected.name, resType(desc.backgroundSelected));
        box->loadTextureFrontCross(desc.cross.name, resType(desc.cross));
        box->loadTextureBackGroundDisabled(desc.disabled.name, resType(desc.disabled));
        box->loadTextureFrontCrossDisabled(desc.crossDisabled.name, resType(desc.crossDisabled));
        box->setSelected(desc.selected);
        return box;
    }
    case NodeKind::Text: {
        TextStyle style = desc.text.value_or(TextStyle{});
        ui::Text* text = ui::Text::create(style.text, style.font, style.fontSize);
        if (!text) return nullptr;
        text->setTextColor(Color4B(style.color));
        text->setTextHorizontalAlignment(hAlignment(style.hAlign));
        text->setTextVerticalAlignment(vAlignment(style.vAlign));
        // For text the described size is the area the text is laid out in, which is why
        // applyCommon does not set it again as content size.
        if (desc.size) text->setTextAreaSize(*desc.size);
        return text;
    }
    case NodeKind::Panel: {
        ui::Layout* panel = ui::Layout::create();
        if (panel) setupPanel(panel, desc, false);
        return panel;
    }
    case NodeKind::ScrollView: {
        ui::ScrollView* view = ui::ScrollView::create();
        if (view) setupScroll(view, desc);
        return view;
    }
    case NodeKind::ListView: {
        ui::ListView* list = ui::ListView::create();
        if (!list) return nullptr;
        setupScroll(list, desc);
        list->setItemsMargin(desc.itemMargin);
        return list;
    }
    case NodeKind::Particle: {
        // A particle file that fails to load costs only the effect: the empty node still gets its
        // name, position and children, so the rest of the scene is built.
        if (ParticleSystem* particles = ParticleSystem::create(desc.file)) return particles;
        log::warn(kTag, fileName_ + ": particle file \"" + desc.file + "\" of \"" + desc.name +
                            "\" cannot be loaded; an empty node stands in");
        return Node::create();
    }
    case NodeKind::Scene: return makeNestedScene(desc);
    }
    return nullptr;
}

// Returns the nested file's own root, not a wrapper around it, so applyCommon then writes the
// outer description onto that root. A cycle, an unreadable file or a failed build gives an empty
// node, so the outer scene survives.
Node* SceneNodeBuilder::makeNestedScene(const NodeDesc& desc) {
    std::vector<std::string> chain = outerFiles_;
    chain.push_back(fileName_);
    // The chain holds the enclosing files plus this one. If A nests B and B nests A, the builder
    // for B has the chain A, B and finds A in it, so the recursion ends there. The depth limit
    // also ends long chains in which no name repeats.
    bool cycle = std::find(chain.begin(), chain.end(), desc.file) != chain.end();
    if (cycle || static_cast<int>(chain.size()) > kMaxNesting) {
        log::error(kTag, fileName_ + ": nested scene file \"" + desc.file + "\" contains itself or nests too deeply");
        return Node::create();
    }
    std::string error;
    std::optional<SceneDocument> nested = readSceneDocument(desc.file, error);
    if (!nested) {
        log::error(kTag, fileName_ + ": nested scene file \"" + desc.file + "\": " + error + "; an empty node stands in");
        return Node::create();
    }
    // Passing the chain on is what lets the check above work at every level below.
    Node* root = SceneNodeBuilder(desc.file, chain).buildRoot(*nested);
    if (!root) return Node::create();
    if (!desc.playAnimation.empty()) {
        if (!nested->timeline) {
            log::warn(kTag, fileName_ + ": nested scene file \"" + desc.file + "\" has no timeline to play");
        } else if (TimelineAction* timeline = TimelineAction::create(*nested->timeline)) {
            // The timeline is attached to the nested root before it is told to play, then recorded
            // in the SceneInfo that buildRoot put there, so it can be found again through the
            // node.
            root->runAction(timeline);
            timeline->play(desc.playAnimation, desc.playLoop);
            SceneInfo::of(root)->setTimeline(timeline);
        }
    }
    return root;
}

// Runs after makeNode and before the children are added. For a nested scene the node already
// carries the values from its own file: anchor, size, name and tag are replaced only if the outer
// description gives them, but position, scale, rotation, visibility, colour and opacity are always
// overwritten.
void SceneNodeBuilder::applyCommon(Node* node, const NodeDesc& desc) {
    // Kind defaults first, so the file only has to say what differs.
    bool centred = desc.kind != NodeKind::Node && desc.kind != NodeKind::Panel && desc.kind != NodeKind::ScrollView &&
                   desc.kind != NodeKind::ListView && desc.kind != NodeKind::Scene;
    // Without an anchor in the file, a sprite gets (0.5, 0.5) and a panel (0, 0), while a nested
    // scene keeps the anchor its own root was given.
    if (desc.kind != NodeKind::Scene || desc.anchor)
        node->setAnchorPoint(desc.anchor.value_or(centred ? Vec2{0.5f, 0.5f} : Vec2{}));
    bool sizedByPicture = desc.kind == NodeKind::Sprite || desc.kind == NodeKind::Text;
    if (desc.size && !sizedByPicture) node->setContentSize(*desc.size);
    if (!desc.name.empty() || desc.kind != NodeKind::Scene) node->setName(desc.name);
    // A tag of -1 counts as not given, so it does not erase the tag of a nested root.
    if (desc.tag != -1 || desc.kind != NodeKind::Scene) node->setTag(desc.tag);
    node->setPosition(desc.position);
    node->setScaleX(desc.scale.x);
    node->setScaleY(desc.scale.y);
    node->setRotationSkewX(desc.rotation.x);
    node->setRotationSkewY(desc.rotation.y);
    node->setSkewX(desc.skew.x);
    node->setSkewY(desc.skew.y);
    node->setVisible(desc.visible);
    node->setLocalZOrder(desc.z);
    node->setCascadeOpacityEnabled(desc.cascadeOpacity);
    node->setCascadeColorEnabled(desc.cascadeColor);
    node->setColor(desc.color);
    node->setOpacity(desc.opacity);

    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        // When the file is silent the widget keeps the touch setting it was created with.
        if (desc.touchEnabled) widget->setTouchEnabled(*desc.touchEnabled);
        if (!desc.enabled) widget->setEnabled(false);
    }
    for (const AudioComponentDesc& a : desc.audio) {
        AudioComponent* audio = AudioComponent::create();
        if (!audio) continue;
        audio->setName(a.name);
        audio->setFile(a.file);
        audio->setLoop(a.loop);
        audio->setVolume(a.volume);
        // Component names must be unique on a node; a refused duplicate is logged and the scene
        // goes on without it.
        if (!node->addComponent(audio))
            log::warn(kTag, fileName_ + ": \"" + desc.name + "\" has two components named \"" + a.name + "\"");
    }
    if (!desc.layout.empty()) node->addComponent(LayoutComponent::create(desc.layout));
}

// Works depth first: a child is complete, with its own children, before it is attached. Null means
// that this node or one below it could not be made.
Node* SceneNodeBuilder::build(const NodeDesc& desc) {
    Node* node = makeNode(desc);
    if (!node) {
        log::error(kTag, fileName_ + ": cannot make the " + std::string(nodeKindName(desc.kind)) + " \"" + desc.name + "\"");
        return nullptr;
    }
    applyCommon(node, desc);
    for (const NodeDesc& childDesc : desc.children) {
        Node* child = build(childDesc);
        // One failed child fails every level above it, up to buildRoot, so a partly built tree is
        // never returned.
        if (!child) return nullptr;
        node->addChild(child, childDesc.z);
    }
    // List views are scroll views too, so they also take an inner size. It is set once the view
    // has its own size and all its children.
    if (auto* view = dynamic_cast<ui::ScrollView*>(node); view && desc.innerSize)
        view->setInnerContainerSize(*desc.innerSize);
    return node;
}

} // namespace engine::studio
