#pragma once
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GLView;
class Image;
class StencilFrame;
class TextureAtlas;
class PicturePage;

// The renderer: collects draw commands during the scene walk and submits them to OpenGL ES 2.0 in order.
//
// The source is in five parts: Renderer.cpp (creation, the frame, the flush), RendererQueue.cpp (queueing and
// batching), RendererGLState.cpp (programs, blending, buffers, the draw calls), RendererTargets.cpp (render targets
// and clipping scopes) and RendererStats.cpp (the frame's figures).
//
// ## How a node draws
//
// In `draw(renderer, transform, flags)` it returns at once when `renderer` is null (logic-only runs), otherwise it
// adds commands:
//   - quads: `addQuads(state, quads, n)` with vertices already in world space (apply `transform` on the CPU).
//     Consecutive quads with the same QuadState (texture, program, blend, alpha threshold) merge into one draw call.
//   - custom: `addCustomCommand(fn)`; `fn(renderer)` runs during the flush, in order, after the quads before it are
//     drawn. Inside it raw GL is allowed; `drawNow` draws with the renderer's programs and counts the draw call, and
//     `currentProjection`/`currentModelView`/`currentTarget` tell the state the commands before it set up. The
//     renderer forgets its cached GL state after each custom command, so anything the callback binds is harmless.
//   - state: `addStencilState`, `addClear`, `pushRenderTarget`/`popRenderTarget` (frame buffer objects),
//     `pushProjection`/`popProjection`, `pushModelView`/`popModelView`. They take effect at their place in the queue;
//     pushes and pops must pair up within what is queued. What is drawn into a target has its first row at the
//     bottom, as GL keeps it: a sprite showing the target's texture needs setFlippedY(true).
//   - `pushProgramOverride(program, threshold)` is different: it acts while commands are added, making every textured
//     quad added until the pop use that program (the stencil of a clipping node draws with the alpha-test program).
//
// Colours: a vertex colour multiplies the texture sample. With the default blend (ALPHA_PREMULTIPLIED) and the
// engine's premultiplied textures, pass colours premultiplied too: `vertexColor(color, opacity, true)`.
// The screen's projection is orthographic over the design area (0..design width, 0..design height, z -1024..1024)
// mapped onto `GLView::getViewportRect()`. Clear colour defaults to opaque black.
//
// Commands cannot be added from inside a custom command while the queue is flushed (they are dropped with a log
// line); draw there with `drawNow`.
//
// Commands queued outside beginFrame/endFrame (a render texture drawn from game logic) run at the next flush:
// `flush()` runs them at once, otherwise they run at the start of the next frame's flush.
//
// ## What happens to the commands
//
// Pictures in pages. When the texture cache changed, `beginFrame` packs the cache's small pictures (at most 1024
// pixels a side and 512 x 512 in area, linear filtering) into shared pages 2048 pixels wide (TextureAtlas, placed by
// SkylinePacker, each picture's edge repeated two pixels out), so a screen's pictures batch although the game asks
// for each by its own name. A page is made once, as tall as the pictures waiting for it reach; pictures that come
// later take the room left or a page of their own (a page is never grown: copying it held it twice), and a page goes
// when no cached picture is on it. A picture file is decoded and premultiplied on background threads from the moment
// its texture is made (BackgroundDecoding.h), so a screen's first frame mostly only uploads; one no thread has reached
// yet is decoded there, a few at a time on several threads (PictureDecoding.h). A quad whose texture coordinates leave its picture draws from the picture's
// own texture instead (in the page it would reach its neighbours).
//
// Into the batch. Quads wholly outside the screen are left out; runs of opaque pictures at full opacity draw with
// blending off; runs whose colours are all white draw with the program that samples the texture alone. A run that
// cannot join the last one may join an earlier run of its state when it overlaps nothing queued after that run
// (tested quad by quad, eight runs back at most, never past a state change, a clip, a target or a queue mark):
// pictures of one page lying between pictures of their own then share a draw call. `FrameStats` counts draw calls,
// quads, culled and unblended quads.
//
// For the software rasteriser. The screen's frame buffer has colour only (no depth or stencil buffer) and a draw
// call takes at most 170 quads: Mesa's software rasteriser then draws each screen-aligned quad as one rectangle,
// nearly twice as fast, and it only does so without a depth or stencil buffer and when a draw call's indices reach
// it in one piece. A frame of more than 4,080 quads goes to GL in parts while the scene is walked (never from inside
// a clip, a target or the prelude), so the rasteriser's threads draw one part while the next is queued
// (`FrameStats::parts`).
//
// Clipping. A clipping node's commands form a clipping scope (`beginClipping`/`endClipping`): the renderer draws the
// scopes of a flush into an off-screen frame with a stencil buffer (StencilFrame), cleared to transparent, and lays
// it over the screen within the bounds of what the scopes drew; premultiplied "over" is associative, so the picture
// is the one drawing straight onto the screen would give. Render targets keep a stencil buffer of their own. The
// stencil frame is let go of at the end of the first frame that queues no clipping scope (`holdsStencilFrame`).
//
// Pictures 1:1. A run whose quads all show their texture one texel to a surface pixel, axis-aligned with texel
// edges on pixel edges, samples nearest: linear filtering samples each texel at its centre there and gives the same
// pixels for more work (`FrameStats::nearestQuads`).
//
// Damage. The queue of the frame is kept (FrameDamage) and compared with the last drawn one's, element by element:
// where they differ (the old and the new bounds of what moved, changed picture, colour or order, appeared or went)
// is the damage, and the frame is drawn over the kept picture with the scissor on the damage (the whole queue runs:
// what lies outside is cut). A frame whose queue is the same is not drawn at all, and the view does not present it
// (`lastFrameDrawn`). Whatever the queue cannot see through draws the whole frame: custom commands, other targets
// or matrices, the prelude, a changed clear, stencil, clip or scissor, a frame in parts, pictures packed anew,
// anything flushed outside a frame, a capture, a changed screen, and `redrawWholeNextFrame` (the window lost its
// picture). The view says what its buffer holds (`GLView::keptFrameAge`): the headless frame buffer keeps the last
// frame, a window whose driver gives a buffer age gets the damage of the frames since that buffer was shown drawn
// too, and any other view draws every changed frame whole. `setDamageTracking(false)` draws every frame whole.
//
// Costly content. Content that is costly to draw and changes now and then (the food with bites cut into it) is
// drawn through a PictureCache (engine/scene/PictureCache.h): the owner's children are drawn once into a render
// texture in the screen's own pixels, copied into a plain texture (llvmpipe pays on every draw from a texture that
// is also a frame buffer's) and shown as one quad until a hash of what they draw changes. The copies share one
// texture (PicturePage), so the pictures of a screen share draw calls, and the drawing is queued in the renderer's
// prelude (`beginPrelude`): it runs before the screen's commands, whose runs then stay whole. A picture of the scene
// at the screen's scale (the measurement of the food left, the keepsake photo) shows the same pictures while they
// are up to date.
class Renderer {
public:
    struct FrameStats {
        std::uint32_t drawCalls = 0;
        std::uint32_t quads = 0;
        std::uint32_t vertices = 0;
        std::uint32_t culledQuads = 0;    // wholly outside the screen, dropped before the batch
        std::uint32_t unblendedQuads = 0; // opaque pictures at full opacity, drawn with blending off
        std::uint32_t parts = 0;          // flushes the frame went to GL in (a long frame goes in several)
        std::uint32_t nearestQuads = 0;   // drawn one texel to a pixel, sampled nearest
        bool skipped = false;             // the same as the frame before: not drawn, not presented
        bool whole = false;               // drawn over the whole surface
        std::uint64_t redrawnPixels = 0;  // surface pixels drawn over (the damage, or the whole surface)
    };

    // What a run of quads is drawn with. A null program picks TextureColor with a texture and Color without.
    struct QuadState {
        Texture2D* texture = nullptr;
        Program* program = nullptr;
        BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
        float alphaThreshold = 0; // read by programs with u_alphaThreshold
    };

    // A frame buffer to draw into and how to map design units onto it.
    struct RenderTarget {
        GLuint framebuffer = 0;
        Rect viewport;     // pixels
        Mat4 projection;
    };

    using CustomCallback = std::function<void(Renderer&)>;
    using CaptureCallback = std::function<void(Image*)>;

    // Needs the view's GL context current; null and a log line when the programs do not build.
    static std::unique_ptr<Renderer> create(GLView& view);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- frame ---------------------------------------------------------------------------------------------
    // Queues: draw into the frame buffer bound now (the view's), the screen projection and viewport, clear.
    void beginFrame();
    // Flushes, records the frame's figures, serves capture requests (before the view swaps buffers).
    void endFrame();
    // Runs what is queued now.
    void flush();
    const FrameStats& getLastFrameStats() const { return lastStats_; }
    // Whether the last endFrame drew anything; when not, the view keeps its picture and is not presented.
    bool lastFrameDrawn() const { return !lastStats_.skipped; }

    // Damage tracking (on by default): a frame is drawn only where it differs from the last one the view holds, and
    // not at all when it differs nowhere. Off, every frame is drawn whole (to compare, or to diagnose).
    void setDamageTracking(bool on) { damageTracking_ = on; }
    bool isDamageTracking() const { return damageTracking_; }
    // The next frame is drawn whole and presented, changed or not (the window system lost the picture).
    void redrawWholeNextFrame() { wholeNextFrame_ = true; }
    // Figures of the flushes since the last endFrame.
    const FrameStats& getCurrentStats() const { return stats_; }
    // Main-thread CPU time spent in every flush so far (the GL calls), in nanoseconds; the frame loop's timing reads it.
    std::int64_t getFlushCpuNanoseconds() const { return flushCpuNanoseconds_; }

    // Small pictures of the texture cache are packed into shared pages at the start of a frame when the cache
    // changed (TextureAtlas), so that sprites of different pictures batch. On by default; off unpacks them.
    void setPackingPictures(bool packing);
    bool isPackingPictures() const { return packing_; }
    const TextureAtlas* getAtlas() const { return atlas_.get(); }
    // Whether the off-screen frame that clipping scopes are drawn in is held now (see Clipping in the manual).
    bool holdsStencilFrame() const { return stencilFrame_ != nullptr; }
    // The page that pictures made at run time share (PicturePage), for frame buffers of `colorFormat`: made on first
    // use, made anew for another format. Null without GL.
    PicturePage* getPicturePage(GLenum colorFormat);

    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& getClearColor() const { return clearColor_; }

    // --- commands (added during the scene walk) -------------------------------------------------------------
    void addQuads(const QuadState& state, const Quad* quads, std::size_t count);
    void addQuad(const QuadState& state, const Quad& quad) { addQuads(state, &quad, 1); }
    void addCustomCommand(CustomCallback callback);
    void addStencilState(const StencilState& state);
    // Clears the current target (whole target, or the stencil/depth too). Colour straight, not premultiplied.
    // `stencilWriteMask` limits a stencil clear to those bits (a clipping node clears its own level's bit).
    void addClear(std::uint32_t mask, const Color4F& color = {0, 0, 0, 0}, float depth = 1, int stencil = 0,
                  GLuint stencilWriteMask = 0xFF);
    void pushRenderTarget(const RenderTarget& target);
    void popRenderTarget();
    void pushProjection(const Mat4& projection);
    void popProjection();
    // Multiplies the vertices of the commands until the pop (on the GPU: u_mvp = projection * modelView).
    void pushModelView(const Mat4& modelView);
    void popModelView();
    // Acts at queue time; see above. `program` must stay alive until the next flush (the renderer retains it).
    void pushProgramOverride(Program* program, float alphaThreshold);
    // A clipping node's commands (the stencil clear, its shape, its content) come between these, and only stencil
    // tests between them act on the screen: it has no stencil buffer, so the renderer draws the scopes of a flush off
    // screen in one pass and lays the result over the screen, within the bounds of what they drew. Scopes nest.
    void beginClipping();
    void endClipping();
    // Nothing is drawn outside `world` (in the units of what is queued now, mapped to whole pixels) until the pop;
    // scissors nest, the inner one cut to the outer one. Pushes and pops pair up within a frame.
    void pushScissor(const Rect& world);
    void popScissor();
    void popProgramOverride();

    // A place in the queue, so that a node can take back commands that turned out to do nothing (a clipping node
    // whose stencil shape drew nothing needs no stencil at all).
    struct QueueMark {
        std::size_t commands = 0, quads = 0;
    };
    // Runs queued before a mark are never joined by later quads, so dropping back to it stays exact.
    QueueMark queueMark() const {
        joinFloor_ = commands_.size();
        return {commands_.size(), quads_.size()};
    }
    bool queuedSince(const QueueMark& mark) const {
        return commands_.size() != mark.commands || quads_.size() != mark.quads;
    }
    // Drops what was queued after `mark` (in the same frame, before any flush).
    void dropQueuedSince(const QueueMark& mark);

    // What is queued between these runs first when the queue is flushed, before everything else: for drawing into a
    // render target that does not depend on what the screen holds yet (a picture made now, shown later in the frame).
    // The screen's own runs then stay whole instead of being cut where the target is drawn. Nests.
    void beginPrelude();
    void endPrelude();

    // While queuing: whether what is queued now lands on the screen of the frame begun last, with nothing pushed
    // since (no render target, projection or model-view), and that screen.
    bool isQueuingOntoScreen() const { return cullingOn_ && queuedNesting_ == 1; }
    // While queuing: the render target what is queued now lands in, when that is known from the queue alone (no
    // projection or model-view pushed inside it); null otherwise.
    const RenderTarget* queuedTarget() const;
    const RenderTarget& getFrameScreen() const { return screen_; }

    // --- inside a custom command ----------------------------------------------------------------------------
    // Draws indexed triangles now, with the state's program, texture and blend, and the current matrices.
    void drawNow(const QuadState& state, const Vertex* vertices, std::size_t vertexCount, const GLushort* indices,
                 std::size_t indexCount);
    const Mat4& currentProjection() const;
    const Mat4& currentModelView() const;
    const RenderTarget& currentTarget() const;
    // Forget the cached GL state (done automatically after each custom command).
    void resetStateCache();

    // --- helpers ----------------------------------------------------------------------------------------------
    Program* getProgram(Program::Kind kind) const;
    // The screen target of the last beginFrame (framebuffer, viewport, projection over the design area).
    RenderTarget screenTarget() const;
    // Reads the frame buffer bound now (after a flush): `pixels` with origin at the lower left, returned top-down.
    static Image* readPixels(const Rect& pixels);
    // Calls `callback` with the screen's picture at the end of the next endFrame (autoreleased image; null when
    // reading failed).
    void requestFrameCapture(CaptureCallback callback);

    // The colour bytes a vertex gets for a node's displayed colour and opacity.
    static Color4B vertexColor(const Color3B& color, std::uint8_t opacity, bool premultiplied);
    // The corners of `size` at the origin (lower left), transformed to world space, colour and texture coordinates
    // left to the caller.
    static Quad transformedRect(const AffineTransform& transform, const Rect& local);

private:
    explicit Renderer(GLView& view);
    bool init();

    enum class CommandType { ClearScreen, Quads, Custom, Stencil, Clear, PushTarget, PopTarget, PushProjection, PopProjection,
                             PushModelView, PopModelView, BeginClipping, EndClipping, PushScissor, PopScissor };
    struct Command {
        explicit Command(CommandType t) : type(t) {}
        CommandType type;
        std::size_t index = 0;     // into quads_ (first quad) or the payload vector of its type
        std::size_t count = 0;     // quads
        RefPtr<Texture2D> texture; // kept alive until flushed
        RefPtr<Program> program;
        BlendFunc blend;
        float alphaThreshold = 0;
        bool opaque = false; // every quad covers what is below: drawn with blending off
        bool white = false;  // every vertex colour is opaque white: the texture alone is drawn
        bool nearest = false; // every quad lands one texel to a pixel: sampled nearest
        Rect bounds;         // of its quads, design units
        bool prelude = false; // runs before everything else in the flush (beginPrelude)
        Color4F clearColor;   // ClearScreen
    };
    struct ClearPayload {
        std::uint32_t mask;
        Color4F color;
        float depth;
        int stencil;
        GLuint stencilWriteMask;
    };
    struct Override {
        RefPtr<Program> program;
        float alphaThreshold;
    };

    bool acceptCommand(const char* what);
    void execute(Command& command);
    void drawQuadRun(const Command& command);
    bool joinEarlierRun(const Command& run);
    void pushCommand(Command&& command);
    void applyTarget(const RenderTarget& target);
    static constexpr std::size_t kNoSpan = ~std::size_t{0};
    struct OffscreenSpan {
        std::size_t first = kNoSpan, last = kNoSpan; // commands, both drawn off screen
        Rect bounds;                                 // surface pixels
    };
    OffscreenSpan findOffscreenSpan() const;
    Rect boundsOfCommands(std::size_t first, std::size_t last) const;
    Rect wholeSurface() const;
    void enterStencilFrame(const Rect& bounds);
    void leaveStencilFrame();
    bool useProgram(Program* program, Texture2D* texture, float alphaThreshold);
    void applyBlend(const BlendFunc& blend);
    void applyStencil(const StencilState& state);
    void ensureIndexBuffer(std::size_t quads);
    void uploadQuads();
    void packPictures();
    // Damage (RendererDamage.cpp).
    enum class FrameDrawing { Whole, Partial, Skip };
    FrameDrawing judgeFrame();
    bool recordQueue(FrameDamage::Frame& frame) const;
    Rect designToSurface(const Rect& design) const;
    void restoreScissor();
    static Rect intersection(const Rect& a, const Rect& b);
    Rect scissorPixels(const Rect& world) const;
    void dropQueue();
    bool landsOnePerPixel(const Quad& quad, const Texture2D& texture) const;
    // Statistics (RendererStats.cpp).
    void countDraw(std::size_t quads, std::size_t vertices, bool unblended);
    void closeFrameStats();
    bool mayFlushPartOfFrame() const;
    void flushPartOfFrame();

    GLView& view_;
    std::uint64_t context_ = 0;
    RefPtr<Program> programs_[Program::kKinds];
    Color4F clearColor_{0, 0, 0, 1};
    FrameStats stats_, lastStats_;
    std::int64_t flushCpuNanoseconds_ = 0;

    // The queue.
    std::vector<Command> commands_;
    std::vector<Quad> quads_;
    std::vector<CustomCallback> customs_;
    std::vector<StencilState> stencils_;
    std::vector<ClearPayload> clears_;
    std::vector<RenderTarget> targets_;
    std::vector<Mat4> matrices_;
    std::vector<Override> overrides_;
    std::vector<Rect> scissors_; // PushScissor, world units
    std::vector<CaptureCallback> captures_;

    // Execution state during a flush.
    RenderTarget screen_;
    std::vector<RenderTarget> targetStack_;
    std::vector<Mat4> projectionStack_;
    std::vector<Mat4> modelViewStack_;
    StencilState stencil_;
    std::vector<Rect> scissorStack_; // surface pixels, each cut to the one below
    // Vertex buffers taken in turn, one per flush, so a flush never writes into storage the one before may still
    // be drawing from; each grows when needed and is otherwise rewritten in place.
    static constexpr int kVertexBuffers = 3;
    GLuint vertexBuffers_[kVertexBuffers] = {};
    std::size_t vertexBufferBytes_[kVertexBuffers] = {};
    int nextVertexBuffer_ = 0;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    // drawNow's own buffers, refilled for each call: WebGL draws from buffers only (no client-side arrays).
    GLuint immediateVertices_ = 0, immediateIndices_ = 0;
    std::vector<Vertex> mappedVertices_; // drawNow's vertices moved into an atlas page
    std::size_t indexBufferQuads_ = 0;
    bool flushing_ = false;

    // Queue-time state: quads queued straight onto the screen (inside beginFrame/endFrame, no other target,
    // projection or model-view pushed) are dropped when they lie wholly outside the design area.
    int queuedNesting_ = 0;
    mutable std::size_t joinFloor_ = 0; // the first command later quads may join (see queueMark)
    int preludeDepth_ = 0;
    std::size_t joinFloorBeforePrelude_ = 0;
    int queuedClipping_ = 0; // clipping scopes begun and not ended in the queue
    int queuedScissors_ = 0; // scissors pushed and not popped in the queue
    bool cullingOn_ = false;
    Rect visibleArea_;
    Vec2 pixelScale_{1, 1}; // surface pixels per design unit on the screen

    // The screen has no stencil buffer (see StencilFrame): clipping scopes on it are drawn into stencilFrame_.
    bool screenHasStencil_ = false;
    bool frameFlushPending_ = false; // beginFrame ran and no flush since
    std::unique_ptr<StencilFrame> stencilFrame_;
    bool drawingIntoStencilFrame_ = false;
    int clippingDepth_ = 0; // open clipping scopes, kept from one flush to the next
    Rect offscreenBounds_;  // of the span drawn into the stencil frame now
    bool frameClipped_ = false; // the frame queued now has a clipping scope
    std::size_t quadsSinceGLFlush_ = 0;

    // Damage: what the last drawn frame queued, the damage of the frames presented before it (surface pixels, the
    // latest last) for views that keep older buffers, and the scissor of a partial frame.
    bool damageTracking_ = true;
    bool wholeNextFrame_ = true;
    bool inFrame_ = false;
    bool haveDrawnFrame_ = false;
    FrameDamage::Frame drawnFrame_, queuedFrame_;
    std::vector<Rect> damageHistory_;
    RenderTarget drawnScreen_;
    Size drawnSurface_;
    bool partialFrame_ = false;
    Rect damagePixels_;

    std::unique_ptr<TextureAtlas> atlas_;
    std::unique_ptr<PicturePage> picturePage_;
    bool packing_ = true;
    std::uint64_t packedGeneration_ = ~std::uint64_t{0};

    // Cached GL state.
    GLuint boundProgram_ = 0, boundTexture_ = 0;
    BlendFunc boundBlend_{GL_ZERO, GL_ZERO};
    bool blendKnown_ = false;
    bool matricesDirty_ = true;
    bool attributesEnabled_ = false;
};

} // namespace engine
