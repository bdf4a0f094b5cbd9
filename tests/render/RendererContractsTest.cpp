// What a caller of the renderer must keep to: clipping scopes that pair up within a frame, and no render target's
// texture drawn after the context that made it went. Test builds stop at the mistake.
#include "RenderTestSupport.h"

#include "engine/base/Precondition.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

using namespace engine;

namespace {

// The driver's GL threads do not survive a fork: each death test runs in a fresh copy of the test program.
class RendererContracts : public RenderTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RenderTest::SetUp();
    }
};

TEST_F(RendererContracts, ClippingScopesPairUpWithinAFrame) {
    ASSERT_EQ(precondition::mode(), precondition::Mode::Abort);
    // Begun and ended: nothing to say.
    renderer()->beginFrame();
    renderer()->beginClipping();
    renderer()->endClipping();
    renderer()->endFrame();
    EXPECT_DEATH(
        {
            renderer()->beginFrame();
            renderer()->endClipping();
        },
        "precondition broken: queuedClipping_ > 0");
    EXPECT_DEATH(
        {
            renderer()->beginFrame();
            renderer()->beginClipping();
            renderer()->endFrame();
        },
        "precondition broken: queuedClipping_ == 0");
}

TEST_F(RendererContracts, ARenderTargetsTextureIsNotDrawnAfterItsContextWent) {
    GLuint name = 0;
    glGenTextures(1, &name);
    RefPtr<Texture2D> target = Texture2D::createWithGLName(name, 8, 8, true, true);
    Renderer::QuadState state;
    state.texture = target.get();
    const Quad quad = Renderer::transformedRect(AffineTransform::identity(), {0, 0, 8, 8});
    // In its own context: drawn as any picture.
    renderer()->beginFrame();
    renderer()->addQuad(state, quad);
    renderer()->endFrame();
    EXPECT_DEATH(
        {
            // The driver goes with its context; a new one has another.
            TearDown();
            RenderTest::SetUp();
            renderer()->beginFrame();
            renderer()->addQuad(state, quad);
        },
        "precondition broken: !state.texture->outlivedItsContext\\(\\)");
}

} // namespace
