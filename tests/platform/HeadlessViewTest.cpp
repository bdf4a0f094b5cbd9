// Off-screen views share EGL's one surfaceless display: one going away must leave the others drawing.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessViewFactory.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Needs a current context. The size starts at 0, so a query that writes nothing shows up as 0.
GLint maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

TEST(HeadlessView, AViewThatGoesAwayLeavesTheOtherDrawing) {
    RefPtr<GLView> kept = createHeadlessView({64, 64});
    ASSERT_TRUE(kept);
    {
        RefPtr<GLView> gone = createHeadlessView({32, 32});
        ASSERT_TRUE(gone);
        // Drops the references the pool still holds, so that `gone` leaving its scope can destroy
        // the view.
        AutoreleasePool::instance().drain();
    } // the second view is destroyed here

    // GL calls go to whichever context is current, so the kept view must be selected again before
    // drawing.
    kept->makeCurrent();
    EXPECT_TRUE(kept->canDraw()) << kept->drawingFailure();
    EXPECT_GT(maxTextureSize(), 0);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Starting from zeros, the green value of 255 can only come from a read that worked.
    GLubyte pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessView, AFreshViewDraws) {
    RefPtr<GLView> view = createHeadlessView({16, 16});
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->canDraw());
    EXPECT_TRUE(view->drawingFailure().empty());
}

} // namespace
