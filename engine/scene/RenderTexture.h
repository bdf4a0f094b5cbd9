#pragma once
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/StencilFramebuffer.h"
#include "engine/scene/Node.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace engine {

class Image;
class Renderer;
class Sprite;
class Texture2D;

// An off-screen picture to draw nodes into: RGBA8 colour with a combined 24-bit depth / 8-bit stencil buffer (so
// clipping nodes work inside it). Design units map one to one onto its pixels, (0, 0) at its lower left, unless
// `setDrawArea` picks another rectangle of the design space.
//
//     RenderTexture* rt = RenderTexture::create(200, 300);
//     rt->beginWithClear(0, 0, 0, 0);
//     node->visit(renderer, AffineTransform::identity(), 0);   // the node's own transform, not its parents'
//     rt->end();
//     rt->saveToFile("picture.png");                            // or newImage()
//
// Commands are queued like everything else the renderer draws; reading the picture back (newImage, saveToFile)
// flushes them first, so call those outside the scene walk. As a node it shows its picture (through `getSprite()`).
// Without a GL context (logic-only runs) it exists and keeps the same flow: drawing does nothing and the picture
// reads back fully transparent.
class RenderTexture : public Node {
public:
    // Null and a log line for a size outside 1..the GL texture limit or when the frame buffer cannot be made.
    static RenderTexture* create(int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    void setDrawArea(const Rect& designArea) { drawArea_ = designArea; }
    const Rect& getDrawArea() const { return drawArea_; }

    // Everything drawn between begin and end lands in the picture.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    void end();
    // Clears the picture to a colour (straight alpha).
    void clear(float r, float g, float b, float a);

    // The picture as it is now, rows top to bottom, straight alpha. Autoreleased.
    Image* newImage() { return newImage(Alpha::Straight); }
    // Premultiplied: the bytes as drawn, without the pass that divides by alpha (for code that only asks whether a
    // pixel is transparent or black, which dividing never changes).
    enum class Alpha { Straight, Premultiplied };
    Image* newImage(Alpha alpha);
    // By the extension: PNG (RGBA, or opaque when `keepAlpha` is false: over black) or JPEG (".jpg"/".jpeg").
    // A relative path goes into the writable folder. Written to a temporary file and renamed into place;
    // false and a log line on failure (no file is left).
    bool saveToFile(const std::string& path, bool keepAlpha = true);

    Texture2D* getTexture() const { return texture_.get(); }
    // A texture of its own holding the picture as it is once what is queued so far has run, copied then (the copy is
    // queued too, and made again by each call). For pictures shown for many frames: the software rasteriser pays for
    // every draw from a texture that is also a frame buffer's, and nothing for a copy. Null without GL.
    Texture2D* queueSnapshot();
    // The same copy into `target` (made with the colour format below), its lower left at (x, y) there.
    bool queueCopyInto(Texture2D* target, int x, int y);
    GLenum getColorFormat() const { return framebuffer_.colorFormat; }
    // A sprite showing the picture upright (the frame buffer's rows run bottom to top, so the sprite is flipped).
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    bool initWithSize(int pixelsWide, int pixelsHigh);

private:
    bool createFramebuffer();
    void releaseFramebuffer();
    static Renderer* renderer();

    int pixelsWide_ = 0, pixelsHigh_ = 0;
    Rect drawArea_;
    RefPtr<Texture2D> texture_;
    RefPtr<Texture2D> snapshot_;
    RefPtr<Sprite> sprite_;
    StencilFramebuffer framebuffer_;
    std::uint64_t context_ = 0;
    int beginDepth_ = 0;
};

} // namespace engine
