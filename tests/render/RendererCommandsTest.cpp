// The command kinds other nodes build on: custom callbacks in order, stencil state, the alpha-test program, render
// targets and the matrix stacks.
#include "Golden.h"
#include "RenderTestSupport.h"

#include "engine/base/Precondition.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <functional>

using namespace engine;

namespace {

// A node whose draw is given by the test.
class CommandNode : public Node {
public:
    using DrawFunction = std::function<void(Renderer&, const AffineTransform&)>;
    // The node goes into the autorelease pool, so the caller owns no reference and must add it to
    // the scene to keep it. The callback is assigned after init() and before anyone can draw the
    // node.
    static CommandNode* create(DrawFunction draw) {
        auto* node = new CommandNode();
        node->init();
        node->draw_ = std::move(draw);
        node->autorelease();
        return node;
    }
    // The callback runs while the scene is being visited and queues commands; only what it hands
    // to addCustomCommand() runs later, among the queued draws. It must not be empty, because
    // calling an empty std::function throws.
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) override {
        if (renderer) draw_(*renderer, transform);
    }

private:
    DrawFunction draw_;
};

// The identity transform leaves the rectangle's numbers as they are, so where it lands depends
// only on the matrices pushed on the renderer. All four corners share one colour, which keeps the
// fill flat and lets a test sample any inner pixel.
Quad colourQuad(const Rect& rect, Color4B color) {
    Quad quad = Renderer::transformedRect(AffineTransform::identity(), rect);
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    return quad;
}

// v is 1 at the bottom corners and 0 at the top ones, so the first row of the picture appears at
// the top of the rectangle.
Quad texturedQuad(const Rect& rect) {
    Quad quad = colourQuad(rect, kWhite);
    quad.bl.u = 0; quad.bl.v = 1;
    quad.br.u = 1; quad.br.v = 1;
    quad.tl.u = 0; quad.tl.v = 0;
    quad.tr.u = 1; quad.tr.v = 0;
    return quad;
}

// Every fragment that reaches the stencil test passes and replaces the stored value with 1, while
// colour writes are off so the shape itself stays invisible. A fragment the shader discards never
// gets that far and leaves no mark.
StencilState writeStencil() {
    StencilState s;
    s.enabled = true;
    s.func = GL_ALWAYS;
    s.ref = 1;
    s.pass = GL_REPLACE;
    s.colorWrite = false;
    return s;
}

// Drawing passes only where the stencil holds the 1 that writeStencil() left. The zero write mask
// keeps the clipped content from altering the shape it is tested against.
StencilState testStencil() {
    StencilState s;
    s.enabled = true;
    s.func = GL_EQUAL;
    s.ref = 1;
    s.writeMask = 0;
    return s;
}

// A clipping scope whose stencil shape is the square 40..60: the red drawn over the whole target shows only there.
CommandNode* redSquareClippedByStencil() {
    // The order matters: the stencil is cleared first so no older mark counts, then the shape is
    // written, then the content is tested against it. The default state is put back before the
    // scope ends, so the test does not apply to later quads.
    return CommandNode::create([](Renderer& r, const AffineTransform&) {
        r.beginClipping();
        r.addClear(kClearStencil);
        r.addStencilState(writeStencil());
        r.addQuad({}, colourQuad({40, 40, 20, 20}, kWhite));
        r.addStencilState(testStencil());
        r.addQuad({}, colourQuad({0, 0, 128, 128}, kRed));
        r.addStencilState({});
        r.endClipping();
    });
}

using RendererCommands = RenderTest;

TEST_F(RendererCommands, CustomCommandRunsBetweenTheQuadsBeforeAndAfterIt) {
    scene()->addChild(LayerColor::create({255, 0, 0, 255}));
    scene()->addChild(CommandNode::create([](Renderer& r, const AffineTransform&) {
        // Both layers are plain coloured quads that could share a batch. If they were merged
        // across this command, the clear would either wipe the blue patch or come before the red,
        // and one of the two samples below would fail.
        r.addCustomCommand([](Renderer&) {
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        });
    }));
    LayerColor* patch = LayerColor::create({0, 0, 255, 255}, 20, 20);
    patch->setPosition(10, 10);
    scene()->addChild(patch);
    Image* frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 64, 64), kGreen)) << "the red before the command is cleared";
    EXPECT_TRUE(nearColor(at(frame, 20, 20), kBlue)) << "the blue after it is drawn on top";
}

TEST_F(RendererCommands, StencilLimitsDrawingToTheShapeDrawnIntoIt) {
    scene()->addChild(redSquareClippedByStencil());
    Image* frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 50, 50), kRed));
    EXPECT_TRUE(nearColor(at(frame, 30, 50), kBlack)) << "outside the stencil shape nothing is drawn";
    // The shape ends at y 60, so this sample checks the vertical limit as the one before checks
    // the horizontal.
    EXPECT_TRUE(nearColor(at(frame, 50, 70), kBlack));
}

TEST_F(RendererCommands, WhatACustomCommandDrawsInAClippingScopeShowsAlsoAwayFromItsQuads) {
    // Everything outside a small shape passes the test; the quads of the scope lie in one corner, the custom command
    // draws in the other. The scope is drawn off screen and laid over the screen: not only where its quads were.
    scene()->addChild(CommandNode::create([](Renderer& r, const AffineTransform&) {
        r.beginClipping();
        r.addClear(kClearStencil);
        r.addStencilState(writeStencil());
        r.addQuad({}, colourQuad({10, 10, 20, 20}, kWhite));
        StencilState outside = testStencil();
        // The same reference value with the comparison turned round: pixels marked 1 are rejected
        // and the rest pass. So (20, 20) inside the shape stays black, while (35, 35) inside the
        // red quad but beyond the shape's edge at 30 turns red.
        outside.func = GL_NOTEQUAL;
        r.addStencilState(outside);
        r.addQuad({}, colourQuad({0, 0, 40, 40}, kRed));
        // This runs with the inverted stencil test still in force. The blue square covers 90..110,
        // far from the shape and from the red quad's 0..40, so it is lost if only the area of the
        // queued quads is copied to the screen.
        r.addCustomCommand([](Renderer& renderer) {
            const Quad blue = colourQuad({90, 90, 20, 20}, kBlue);
            // The quad is passed as an array of four vertices starting at bl. The two triangles
            // share corners 1 and 2, so these must be diagonal opposites in the quad's member
            // order for the square to be filled.
            static const GLushort indices[6] = {0, 1, 2, 2, 1, 3};
            renderer.drawNow({}, &blue.bl, 4, indices, 6);
        });
        r.addStencilState({});
        r.endClipping();
    }));
    Image* frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 20, 20), kBlack)) << "inside the shape: " << describe(at(frame, 20, 20));
    EXPECT_TRUE(nearColor(at(frame, 35, 35), kRed)) << describe(at(frame, 35, 35));
    EXPECT_TRUE(nearColor(at(frame, 100, 100), kBlue)) << describe(at(frame, 100, 100));
}

TEST_F(RendererCommands, AlphaTestOverrideKeepsTransparentTexelsOutOfTheStencil) {
    // Left half transparent, right half opaque.
    Texture2D* mask = makeTexture("mask", 8, 8, [](int x, int) { return x < 4 ? Color4B{0, 0, 0, 0} : kWhite; });
    Program* alphaTest = renderer()->getProgram(Program::Kind::TextureColorAlphaTest);
    ASSERT_NE(alphaTest, nullptr);
    scene()->addChild(CommandNode::create([mask, alphaTest](Renderer& r, const AffineTransform&) {
        r.beginClipping();
        r.addClear(kClearStencil);
        r.addStencilState(writeStencil());
        // The stencil knows nothing of alpha: with an ordinary program the transparent texels
        // would mark it too. With the threshold at 0.5, texels of alpha 0 are discarded and those
        // of alpha 255 are kept.
        r.pushProgramOverride(alphaTest, 0.5f);
        Renderer::QuadState textured;
        textured.texture = mask;
        r.addQuad(textured, texturedQuad({32, 32, 64, 64}));
        // The override ends before the red quad is queued, so it covers the mask alone.
        r.popProgramOverride();
        r.addStencilState(testStencil());
        r.addQuad({}, colourQuad({0, 0, 128, 128}, kRed));
        r.addStencilState({});
        r.endClipping();
    }));
    Image* frame = drawFrame();
    // The 8 texels are stretched over x 32..96, so the mask changes from transparent to opaque at
    // x 64. The sample at 80 lies in the opaque half and the one at 48 in the transparent half.
    EXPECT_TRUE(nearColor(at(frame, 80, 64), kRed)) << describe(at(frame, 80, 64));
    EXPECT_TRUE(nearColor(at(frame, 48, 64), kBlack)) << "the transparent half must not mark the stencil";
}

TEST_F(RendererCommands, RenderTargetReceivesDrawingThatIsThenShownAsATexture) {
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A null pointer allocates storage with undefined contents; the clear queued below gives every
    // pixel its value.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter needs mipmaps. This texture has only level 0 and would be
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GLint screen = 0;
    // The driver's screen need not be framebuffer 0, so the current binding is read here and put
    // back once the new framebuffer is set up.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));

    // The projection spans 32 units over 32 pixels, so quad coordinates inside the target are its
    // pixels.
    Renderer::RenderTarget target{framebuffer, {0, 0, 32, 32}, Mat4::orthographic(0, 32, 0, 32, -1, 1)};
    scene()->addChild(CommandNode::create([target](Renderer& r, const AffineTransform&) {
        r.pushRenderTarget(target);
        r.addClear(kClearColor, {1, 1, 0, 1});
        r.addQuad({}, colourQuad({0, 0, 32, 16}, kBlue)); // lower half of the target
        r.popRenderTarget();
    }));
    Sprite* shown = Sprite::createWithTexture(Texture2D::createWithGLName(texture, 32, 32, true, true));
    shown->setFlippedY(true); // a target's first row is its bottom
    shown->setPosition(64, 64);
    scene()->addChild(shown);
    Image* frame = drawFrame();
    // The sprite covers 48..80 around its centre. Screen y 56 is row 8 of the target, in the blue
    // half, and y 72 is row 24, where only the yellow clear reached.
    EXPECT_TRUE(nearColor(at(frame, 64, 56), kBlue)) << describe(at(frame, 64, 56));
    EXPECT_TRUE(nearColor(at(frame, 64, 72), kYellow)) << describe(at(frame, 64, 72));
    EXPECT_TRUE(nearColor(at(frame, 20, 20), kBlack)) << "the screen itself is untouched by the target's clear";
    glDeleteFramebuffers(1, &framebuffer);
}

TEST_F(RendererCommands, ModelViewAndProjectionPushesMoveWhatIsDrawnUntilPopped) {
    Mat4 shift = Mat4::fromAffine(AffineTransform::translation(40, 0));
    Size design = driver().view().getDesignResolutionSize();
    // Half the design size is spread over the whole view, so each unit becomes twice as large. The
    // blue quad of 10 units then ends at 20: x 15 is inside it and x 25 outside.
    Mat4 zoom = Mat4::orthographic(0, design.width / 2, 0, design.height / 2, -1024, 1024);
    scene()->addChild(CommandNode::create([shift, zoom](Renderer& r, const AffineTransform&) {
        r.pushModelView(shift);
        r.addQuad({}, colourQuad({0, 100, 10, 10}, kRed)); // lands at x 40..50
        r.popModelView();
        r.addQuad({}, colourQuad({0, 80, 10, 10}, kGreen)); // unshifted
        r.pushProjection(zoom);
        r.addQuad({}, colourQuad({0, 0, 10, 10}, kBlue)); // doubled: 0..20
        r.popProjection();
    }));
    Image* frame = drawFrame();
    EXPECT_TRUE(nearColor(at(frame, 45, 105), kRed));
    // The red would be here if the shift were ignored. The green sample below fails if the shift
    // outlives its pop, since that quad would then start at x 40.
    EXPECT_TRUE(nearColor(at(frame, 5, 105), kBlack));
    EXPECT_TRUE(nearColor(at(frame, 5, 85), kGreen));
    EXPECT_TRUE(nearColor(at(frame, 15, 15), kBlue));
    EXPECT_TRUE(nearColor(at(frame, 25, 15), kBlack));
}

TEST_F(RendererCommands, MisuseIsLoggedAndHarmless) {
    LogCapture log;
    bool ranInside = false;
    scene()->addChild(CommandNode::create([&ranInside](Renderer& r, const AffineTransform&) {
        r.popRenderTarget(); // nothing pushed
        r.popModelView();
        r.addCustomCommand([&ranInside](Renderer& inner) {
            ranInside = true;
            inner.addQuad({}, colourQuad({0, 0, 128, 128}, kRed)); // too late: dropped
            inner.flush();
        });
        r.popProgramOverride();
    }));
    Image* frame = drawFrame();
    // Without this check the black pixel below would prove nothing, as a callback that never ran
    // leaves the screen black too.
    EXPECT_TRUE(ranInside);
    EXPECT_TRUE(nearColor(at(frame, 64, 64), kBlack));
    // Five calls are misused: the three pops without a push, and addQuad() and flush() from inside
    // the running command. More warnings than that are accepted.
    EXPECT_GE(log.count(LogLevel::Warning, "renderer"), 5u) << log.text();
    // The next frame is drawn normally.
    scene()->removeAllChildren();
    scene()->addChild(LayerColor::create({0, 255, 0, 255}));
    EXPECT_TRUE(nearColor(at(drawFrame(), 64, 64), kGreen));
}

// A caller's mistake (RendererContractsTest stops a test build there); a release build says so and recovers.
TEST_F(RendererCommands, AClippingScopeNeverEndedIsSaidAndTheNextFrameDrawsUnclipped) {
    const precondition::Mode checked = precondition::mode();
    // In Abort mode the unended scope would stop the process at the end of the frame, and the
    // recovery could not be observed.
    precondition::setMode(precondition::Mode::Warn);
    // The mode is global to the process, so the destructor puts it back however the test is left;
    // otherwise later tests would run in Warn mode.
    struct Restore {
        precondition::Mode mode;
        ~Restore() { precondition::setMode(mode); }
    } restore{checked};
    LogCapture log;
    scene()->addChild(CommandNode::create([](Renderer& r, const AffineTransform&) {
        r.beginClipping(); // never ended
        r.addClear(kClearStencil);
        r.addStencilState(writeStencil());
        r.addQuad({}, colourQuad({40, 40, 20, 20}, kWhite));
        r.addStencilState(testStencil());
        r.addQuad({}, colourQuad({0, 0, 128, 128}, kRed));
    }));
    Image* clipped = drawFrame();
    EXPECT_TRUE(nearColor(at(clipped, 50, 50), kRed)) << "what was clipped still shows inside the shape";
    EXPECT_TRUE(nearColor(at(clipped, 30, 50), kBlack));
    // The next frame starts with no clipping left over: all of a full-screen layer shows.
    scene()->removeAllChildren();
    scene()->addChild(LayerColor::create({0, 255, 0, 255}));
    Image* next = drawFrame();
    EXPECT_TRUE(nearColor(at(next, 30, 50), kGreen)) << "no stencil of the last frame limits this one";
    EXPECT_TRUE(nearColor(at(next, 64, 64), kGreen));
    // The exact count covers both frames: the unended scope is reported once, and the second frame
    // adds no warning.
    EXPECT_EQ(log.count(LogLevel::Warning, "renderer"), 1u) << log.text();
    EXPECT_NE(log.text().find("a clipping scope of the last frame was not ended"), std::string::npos) << log.text();
    EXPECT_EQ(log.count(LogLevel::Warning, "precondition"), 1u) << log.text();
}

// The stencil frame is held while a clip needs it, frames not drawn included, and goes with the last clip.
TEST_F(RendererCommands, TheStencilFrameIsHeldWhileAClipNeedsItOnly) {
    scene()->addChild(redSquareClippedByStencil());
    drawFrame();
    EXPECT_TRUE(renderer()->holdsStencilFrame());
    drawFrame(); // the same: not drawn, and the clip still there
    EXPECT_TRUE(renderer()->getLastFrameStats().skipped);
    EXPECT_TRUE(renderer()->holdsStencilFrame());
    scene()->removeAllChildren();
    // Removing the node is not enough by itself: the release is expected only after a further
    // frame has gone by without a clip.
    drawFrame();
    EXPECT_FALSE(renderer()->holdsStencilFrame());
}

TEST_F(RendererCommands, FrameCaptureRequestSeesTheFinishedFrame) {
    scene()->addChild(LayerColor::create({10, 20, 30, 255}));
    RefPtr<Image> captured;
    // The callback receives a plain pointer; storing it in a RefPtr keeps the picture alive for
    // the checks after the frame.
    renderer()->requestFrameCapture([&captured](Image* picture) { captured = picture; });
    Image* afterwards = drawFrame();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->getWidth(), 128);
    EXPECT_TRUE(nearColor(captured->getPixel(3, 3), {10, 20, 30, 255}));
    // Tolerance 0 requires the captured picture to match the one read after the frame exactly, so
    // a capture taken before drawing was complete would fail.
    EXPECT_EQ(comparePictures(*captured, *afterwards, 0).differingPixels, 0);
}

} // namespace
