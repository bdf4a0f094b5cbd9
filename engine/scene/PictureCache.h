#pragma once
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/render/PicturePage.h"

#include <cstdint>
#include <functional>

namespace engine {

class Node;
class Renderer;
class RenderTexture;
class Texture2D;

// Keeps what a node's children draw on the screen as one picture, and shows that picture while nothing they draw has
// changed: for content that is costly to draw (clipping, many layers) and changes now and then, such as food with
// bites cut into it. The owner, which draws nothing itself, calls it from its visit:
//
//     void Food::visit(Renderer* renderer, const AffineTransform& parentTransform, std::uint32_t flags) {
//         if (!isVisible()) return;
//         auto live = [&] { Node::visit(renderer, parentTransform, flags); };
//         if (!renderer || !cache_.draw(*this, *renderer, parentTransform * getNodeToParentTransform(), live))
//             live();
//     }
//
// The picture is made in the screen's own pixels, where the children land, so showing it gives the picture drawing
// them would (to within rounding). It is drawn again when anything it shows changes: a child added, removed,
// moved, recoloured, faded, shown or hidden, a sprite's picture or frame, a clipping node's stencil, inversion or
// threshold. While the owner itself moves, the picture moves with it (made again when it has grown by a quarter,
// shrunk by half or does not cover what shows); one frame after it stops, it is made again where it stands.
// Only plain nodes, layers, colour layers, sprites and clipping nodes can be described that way; with anything else
// below the owner (labels, particles, grids, subclasses that may draw differently) `draw` says no and the owner draws
// live. Into anything but the screen (a render texture taking a picture of the scene) the picture is only shown, and
// only where it is up to date, holds everything the children draw and lands there at the screen's scale; otherwise
// the owner draws live. Pictures are made for the screen alone.
// The picture is drawn in the renderer's prelude and shown from a copy on the shared PicturePage, so the pictures of
// a screen share draw calls.
class PictureCache {
public:
    PictureCache();
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Queues the owner's children through the picture, drawing them into it first (with `drawLive`) when they have
    // changed. False: nothing was queued, the owner must draw live.
    bool draw(Node& owner, Renderer& renderer, const AffineTransform& ownerWorld,
              const std::function<void()>& drawLive);

    // How often the picture has been drawn (each time the content changed).
    std::uint64_t getRedrawCount() const { return redraws_; }

private:
    bool showCopy(Renderer& renderer, bool newPlace);
    bool placeLost(Renderer& renderer) const;
    bool showInPictureOfScene(Node& owner, Renderer& renderer, const AffineTransform& ownerWorld);
    void queueShown(Renderer& renderer, const AffineTransform& shift);

    RefPtr<RenderTexture> picture_;
    // A copy of the picture (drawing from a frame buffer's texture costs the software rasteriser more), on the
    // shared page where it fits, so that several pictures share a draw call.
    RefPtr<Texture2D> shown_;
    Rect textureRect_{0, 0, 1, 1}; // where in shown_, texture coordinates
    bool onPage_ = false;
    const PicturePage* page_ = nullptr; // compared only: which page the place is on
    PicturePage::Place place_;
    std::uint64_t state_ = 0;      // what the picture shows, as a hash of the children's drawing state
    AffineTransform pictureWorld_; // the owner's place when the picture was made
    Rect pictureArea_;             // where the picture lay then, design units
    AffineTransform lastWorld_;    // the owner's place in the frame before
    std::uint64_t context_ = 0;
    std::uint64_t redraws_ = 0;
};

} // namespace engine
