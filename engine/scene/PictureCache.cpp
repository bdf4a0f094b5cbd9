#include "engine/scene/PictureCache.h"

#include "engine/platform/GLContext.h"
#include "engine/render/PicturePage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <algorithm>
#include <typeinfo>

namespace engine {
namespace {

// FNV-1a over the values fed in.
class StateHash {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(T value) {
        bytes(&value, sizeof value);
    }
    void add(float value) {
        if (value == 0) value = 0; // -0 draws as 0
        bytes(&value, sizeof value);
    }
    void add(const AffineTransform& t) {
        for (float f : {t.a, t.b, t.c, t.d, t.tx, t.ty}) add(f);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 1469598103934665603ull;
};

// What the children draw, hashed, and where on the design area (world units) they draw it.
struct Description {
    StateHash hash;
    Rect bounds;
    bool hasBounds = false;

    void include(const AffineTransform& world, const Rect& local) {
        const Rect r = world.applyToRect(local);
        bounds = hasBounds ? bounds.unionWith(r) : r;
        hasBounds = true;
    }
};

bool isPlain(const std::type_info& type) { return type == typeid(Node) || type == typeid(Layer); }

void describeSprite(const Sprite& sprite, const AffineTransform& world, Description& out, bool drawsColour) {
    const Quad quad = sprite.makeLocalQuad();
    float minX = quad.bl.x, maxX = quad.bl.x, minY = quad.bl.y, maxY = quad.bl.y;
    for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        for (float f : {v->x, v->y, v->u, v->v}) out.hash.add(f);
        out.hash.add(v->color.r), out.hash.add(v->color.g), out.hash.add(v->color.b), out.hash.add(v->color.a);
        minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
        minY = std::min(minY, v->y), maxY = std::max(maxY, v->y);
    }
    const Texture2D* texture = sprite.getTexture();
    out.hash.add(texture ? texture->getSerial() : 0);
    out.hash.add(sprite.getBlendFunc().src), out.hash.add(sprite.getBlendFunc().dst);
    if (drawsColour) out.include(world, {minX, minY, maxX - minX, maxY - minY});
}

// False when something below cannot be described (it may change without any of this changing).
// `drawsColour`: false inside a stencil, which shapes what shows but adds nothing of its own.
bool describe(Node& node, const AffineTransform& world, Description& out, bool drawsColour) {
    out.hash.add(&node);
    out.hash.add(node.isVisible());
    if (!node.isVisible()) return true;
    out.hash.add(world);
    out.hash.add(node.getDisplayedOpacity());
    const Color3B colour = node.getDisplayedColor();
    out.hash.add(colour.r), out.hash.add(colour.g), out.hash.add(colour.b);
    out.hash.add(node.getLocalZOrder());
    out.hash.add(node.getChildrenCount());

    const std::type_info& type = typeid(node);
    if (type == typeid(Sprite)) {
        const auto& sprite = static_cast<const Sprite&>(node);
        if (sprite.getTexture() && sprite.getTexture()->isDrawnInto()) return false;
        describeSprite(sprite, world, out, drawsColour);
    } else if (type == typeid(LayerColor)) {
        const auto& layer = static_cast<const LayerColor&>(node);
        const Size size = layer.getContentSize();
        out.hash.add(size.width), out.hash.add(size.height);
        out.hash.add(layer.getBlendFunc().src), out.hash.add(layer.getBlendFunc().dst);
        if (drawsColour) out.include(world, {0, 0, size.width, size.height});
    } else if (type == typeid(ClippingNode)) {
        const auto& clip = static_cast<const ClippingNode&>(node);
        out.hash.add(clip.isInverted());
        out.hash.add(clip.getAlphaThreshold());
        Node* stencil = clip.getStencil();
        out.hash.add(stencil);
        if (stencil && !describe(*stencil, world * stencil->getNodeToParentTransform(), out, false)) return false;
    } else if (!isPlain(type)) {
        return false;
    }
    node.sortAllChildren(); // in drawing order, as the walk will sort them
    for (Node* child : node.getChildren())
        if (!describe(*child, world * child->getNodeToParentTransform(), out, drawsColour)) return false;
    return true;
}

// Design units to the target's pixels, for a target whose projection is an orthographic one without rotation.
struct PixelMapping {
    float scaleX = 1, offsetX = 0, scaleY = 1, offsetY = 0;

    static bool of(const Renderer::RenderTarget& target, PixelMapping& out) {
        const float* m = target.projection.m;
        if (m[1] != 0 || m[4] != 0 || m[3] != 0 || m[7] != 0 || m[15] != 1 || m[0] == 0 || m[5] == 0) return false;
        const Rect& viewport = target.viewport;
        out.scaleX = m[0] * 0.5f * viewport.size.width;
        out.offsetX = viewport.origin.x + (m[12] + 1) * 0.5f * viewport.size.width;
        out.scaleY = m[5] * 0.5f * viewport.size.height;
        out.offsetY = viewport.origin.y + (m[13] + 1) * 0.5f * viewport.size.height;
        return true;
    }
    float pixelX(float x) const { return x * scaleX + offsetX; }
    float pixelY(float y) const { return y * scaleY + offsetY; }
    float designX(float px) const { return (px - offsetX) / scaleX; }
    float designY(float py) const { return (py - offsetY) / scaleY; }
};

// The whole pixels that `bounds` touches, within the viewport; empty when it lies outside.
struct PixelBox {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty() const { return maxX <= minX || maxY <= minY; }
};

PixelBox pixelsOf(const Rect& bounds, const PixelMapping& mapping, const Rect& viewport) {
    const float x0 = mapping.pixelX(bounds.getMinX()), x1 = mapping.pixelX(bounds.getMaxX());
    const float y0 = mapping.pixelY(bounds.getMinY()), y1 = mapping.pixelY(bounds.getMaxY());
    PixelBox box;
    box.minX = static_cast<int>(std::floor(std::max(std::min(x0, x1), viewport.getMinX())));
    box.maxX = static_cast<int>(std::ceil(std::min(std::max(x0, x1), viewport.getMaxX())));
    box.minY = static_cast<int>(std::floor(std::max(std::min(y0, y1), viewport.getMinY())));
    box.maxY = static_cast<int>(std::ceil(std::min(std::max(y0, y1), viewport.getMaxY())));
    return box;
}

bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// To within a hundredth of a unit: the same rectangle moved there and back again.
bool contains(const Rect& outer, const Rect& inner) {
    constexpr float kSlack = 0.01f;
    return outer.getMinX() <= inner.getMinX() + kSlack && outer.getMinY() <= inner.getMinY() + kSlack &&
           outer.getMaxX() >= inner.getMaxX() - kSlack && outer.getMaxY() >= inner.getMaxY() - kSlack;
}

// The part of `bounds` (design units) on the viewport.
Rect onScreen(const Rect& bounds, const PixelMapping& mapping, const Rect& viewport) {
    const float x0 = mapping.designX(viewport.getMinX()), x1 = mapping.designX(viewport.getMaxX());
    const float y0 = mapping.designY(viewport.getMinY()), y1 = mapping.designY(viewport.getMaxY());
    const float minX = std::max(bounds.getMinX(), std::min(x0, x1)),
                maxX = std::min(bounds.getMaxX(), std::max(x0, x1));
    const float minY = std::max(bounds.getMinY(), std::min(y0, y1)),
                maxY = std::min(bounds.getMaxY(), std::max(y0, y1));
    return {minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)};
}

// A picture shown larger than this is made again (it would look soft), smaller than the other likewise (it would
// flicker).
constexpr float kMostGrowth = 1.25f;
constexpr float kMostShrinking = 0.5f;

// What the children draw, in the owner's own space (the owner moving changes nothing of it), for the screen's
// pixels. False when something below cannot be described.
bool describeContent(Node& owner, const PixelMapping& mapping, const Renderer::RenderTarget& screen,
                     Description& content) {
    owner.sortAllChildren();
    for (Node* child : owner.getChildren())
        if (!describe(*child, child->getNodeToParentTransform(), content, true)) return false;
    for (float f : {mapping.scaleX, mapping.offsetX, mapping.scaleY, mapping.offsetY}) content.hash.add(f);
    content.hash.add(screen.framebuffer);
    return true;
}

} // namespace

PictureCache::PictureCache() = default;
PictureCache::~PictureCache() = default;

// Copies the picture where it is shown from: its place on the shared page (kept while the size and the page last),
// or a texture of its own for a large one or when the page cannot take it.
bool PictureCache::showCopy(Renderer& renderer, bool newPlace) {
    const int wide = picture_->getPixelsWide(), high = picture_->getPixelsHigh();
    PicturePage* page = renderer.getPicturePage(picture_->getColorFormat());
    if (page && (newPlace || !onPage_)) {
        std::optional<PicturePage::Place> place = page->place(wide, high);
        onPage_ = place.has_value();
        if (place) place_ = *place;
        page_ = page;
    }
    if (onPage_ && page && picture_->queueCopyInto(page->getTexture(), place_.x, place_.y)) {
        shown_ = page->getTexture();
        const float size = PicturePage::kSize;
        textureRect_ = {place_.x / size, place_.y / size, wide / size, high / size};
        return true;
    }
    onPage_ = false;
    shown_ = picture_->queueSnapshot();
    textureRect_ = {0, 0, 1, 1};
    return shown_ != nullptr;
}

// Whether the copy's place on the shared page is gone: the page started over, or another page took its place.
bool PictureCache::placeLost(Renderer& renderer) const {
    if (!onPage_ || !picture_) return false;
    const PicturePage* page = renderer.getPicturePage(picture_->getColorFormat());
    return page != page_ || !page->holds(place_);
}

bool PictureCache::draw(Node& owner, Renderer& renderer, const AffineTransform& ownerWorld,
                        const std::function<void()>& drawLive) {
    if (!renderer.isQueuingOntoScreen()) return showInPictureOfScene(owner, renderer, ownerWorld);
    const Renderer::RenderTarget& screen = renderer.getFrameScreen();
    PixelMapping mapping;
    if (!PixelMapping::of(screen, mapping)) return false;

    Description content;
    if (!describeContent(owner, mapping, screen, content)) return false;
    const bool atRest = sameTransform(ownerWorld, lastWorld_);
    lastWorld_ = ownerWorld;
    if (!content.hasBounds) return true; // nothing that shows

    const Rect bounds = ownerWorld.applyToRect(content.bounds);
    const PixelBox visible = pixelsOf(bounds, mapping, screen.viewport);
    if (visible.empty()) return true; // all of it off the screen

    const bool pageLost = placeLost(renderer);
    bool redraw = !picture_ || !glcontext::isCurrent(context_) || content.hash.value() != state_ || pageLost;
    // From where the picture was made to where the owner is now. While the owner moves, the picture moves with it;
    // once it stands still it is made again where it stands, pixel for pixel.
    AffineTransform shift = ownerWorld * pictureWorld_.inverted();
    if (!redraw && !sameTransform(ownerWorld, pictureWorld_)) {
        const float scale = std::sqrt(std::fabs(shift.a * shift.d - shift.b * shift.c));
        redraw = atRest || scale > kMostGrowth || scale < kMostShrinking ||
                 !contains(shift.applyToRect(pictureArea_), onScreen(bounds, mapping, screen.viewport));
    }
    if (redraw) {
        // What lies just off the screen is drawn too, so content moving in is already there.
        Rect around = screen.viewport;
        around.origin = around.origin - Vec2{around.size.width / 2, around.size.height / 2};
        around.size = {around.size.width * 2, around.size.height * 2};
        const PixelBox box = pixelsOf(bounds, mapping, around);
        const int wide = box.maxX - box.minX, high = box.maxY - box.minY;
        const Rect area{mapping.designX(static_cast<float>(box.minX)), mapping.designY(static_cast<float>(box.minY)),
                        wide / mapping.scaleX, high / mapping.scaleY};
        const bool fits = picture_ && picture_->getPixelsWide() == wide && picture_->getPixelsHigh() == high &&
                          glcontext::isCurrent(context_);
        if (!fits) {
            picture_ = RenderTexture::create(wide, high);
            if (!picture_) return false; // logged; drawn live
            context_ = glcontext::current();
        }
        picture_->setDrawArea(area);
        renderer.beginPrelude(); // drawn before the screen's runs, which then stay whole
        picture_->beginWithClear(0, 0, 0, 0);
        drawLive();
        picture_->end();
        const bool shown = showCopy(renderer, !fits || pageLost);
        renderer.endPrelude();
        if (!shown) return false; // drawn live
        state_ = content.hash.value();
        pictureWorld_ = ownerWorld;
        pictureArea_ = area;
        shift = AffineTransform::identity();
        ++redraws_;
    }

    queueShown(renderer, shift);
    return true;
}

// Into a picture of the scene (the measurement of what is left of the food, the keepsake photo): the screen's
// picture is shown where it still shows what the children draw, holds all of it, and lands on the target at the
// screen's scale, so its pixels are the target's. Otherwise the children are drawn live. Never made here: it holds
// the screen's pixels.
bool PictureCache::showInPictureOfScene(Node& owner, Renderer& renderer, const AffineTransform& ownerWorld) {
    if (!picture_ || !shown_ || redraws_ == 0 || !glcontext::isCurrent(context_)) return false;
    const Renderer::RenderTarget* target = renderer.queuedTarget();
    const Renderer::RenderTarget& screen = renderer.getFrameScreen();
    PixelMapping targetPixels, screenPixels;
    if (!target || !PixelMapping::of(*target, targetPixels) || !PixelMapping::of(screen, screenPixels)) return false;
    constexpr float kSameScale = 1e-4f;
    if (std::fabs(targetPixels.scaleX - screenPixels.scaleX) > kSameScale ||
        std::fabs(targetPixels.scaleY - screenPixels.scaleY) > kSameScale)
        return false;
    Description content;
    if (!describeContent(owner, screenPixels, screen, content)) return false;
    if (!content.hasBounds) return true; // nothing that shows
    if (content.hash.value() != state_) return false;
    if (placeLost(renderer)) return false;
    if (!contains(pictureArea_, pictureWorld_.applyToRect(content.bounds))) return false;
    queueShown(renderer, ownerWorld * pictureWorld_.inverted());
    return true;
}

// The picture as one quad, carried by `shift` from where it was made.
void PictureCache::queueShown(Renderer& renderer, const AffineTransform& shift) {
    // The frame buffer's rows run bottom to top, as texture coordinates do.
    auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p = shift.apply({x, y});
        return Vertex{p.x, p.y, 0, Color4B{255, 255, 255, 255}, u, v};
    };
    const Rect& a = pictureArea_;
    const Rect& t = textureRect_;
    Quad quad;
    quad.bl = corner(a.getMinX(), a.getMinY(), t.getMinX(), t.getMinY());
    quad.br = corner(a.getMaxX(), a.getMinY(), t.getMaxX(), t.getMinY());
    quad.tl = corner(a.getMinX(), a.getMaxY(), t.getMinX(), t.getMaxY());
    quad.tr = corner(a.getMaxX(), a.getMaxY(), t.getMaxX(), t.getMaxY());
    Renderer::QuadState state;
    state.texture = shown_.get();
    state.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    renderer.addQuad(state, quad);
}

} // namespace engine
