/*
 * Builds and frees an off-screen frame buffer: a colour texture plus depth and stencil storage in
 * whichever form the GL context takes. Creation frees what the object held, tries the context's
 * preferred colour format, and falls back to GL_RGBA if the frame buffer is incomplete. On success
 * the new texture and frame buffer stay bound, so the caller must restore its own bindings; on
 * failure all handles are zero.
 */
#include "engine/render/StencilFramebuffer.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

#include <GLES2/gl2ext.h>

#include <string>

namespace engine {
namespace {

GLuint newRenderbuffer(GLenum format, int width, int height) {
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

} // namespace

bool StencilFramebuffer::create(int width, int height, GLint filter, const char* logTag) {
    destroy();
    const GLenum fastest = glcontext::colorTextureFormat();
    if (tryFormat(fastest, width, height, filter)) return true;
    // Read before destroy(): deleting the bound frame buffer puts binding 0 back, and the check
    // would then describe that one. The log line thus reports the first attempt, even when GL_RGBA
    // failed too.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    destroy();
    if (fastest != GL_RGBA && tryFormat(GL_RGBA, width, height, filter)) return true;
    log::error(logTag, "frame buffer incomplete (status " + std::to_string(status) + ")");
    destroy();
    return false;
}

bool StencilFramebuffer::tryFormat(GLenum format, int width, int height, GLint filter) {
    colorFormat = format;
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    // GL ES 2 wants the internal format equal to the format. With no data passed the pixels are
    // undefined until something clears or draws them.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glcontext::setBoundTextureSampling(filter);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    if (glcontext::isWebGL()) {
        // WebGL 1 refuses separate depth and stencil attachments: its one packed form has an attachment point of
        // its own (the values of GL ES 3's DEPTH_STENCIL and DEPTH_STENCIL_ATTACHMENT).
        constexpr GLenum kDepthStencil = 0x84F9, kDepthStencilAttachment = 0x821A;
        depthStencil = newRenderbuffer(kDepthStencil, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, kDepthStencilAttachment, GL_RENDERBUFFER, depthStencil);
    } else if (glcontext::hasExtension("GL_OES_packed_depth_stencil")) {
        // One renderbuffer serves both attachment points, so stencilOnly stays 0 here.
        depthStencil = newRenderbuffer(GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    } else {
        depthStencil = newRenderbuffer(GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        stencilOnly = newRenderbuffer(GL_STENCIL_INDEX8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilOnly);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Zero handles are skipped, so repeated calls do nothing. With keepColorTexture the texture
// survives but its handle is still zeroed: copy colorTexture first, and delete it yourself later.
void StencilFramebuffer::destroy(bool keepColorTexture) {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (depthStencil) glDeleteRenderbuffers(1, &depthStencil);
    if (stencilOnly) glDeleteRenderbuffers(1, &stencilOnly);
    if (colorTexture && !keepColorTexture) glDeleteTextures(1, &colorTexture);
    framebuffer = colorTexture = depthStencil = stencilOnly = 0;
    colorFormat = 0;
}

} // namespace engine
