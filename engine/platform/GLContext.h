#pragma once
#include <GLES2/gl2.h>

#include <cstdint>

namespace engine::glcontext {

// Identifies the GL context the engine draws with, so GL objects made in a context that has since been destroyed
// are forgotten instead of deleted in (or confused with names of) a newer one. Views call `begin` after making a new
// context current and `end` before destroying it.
std::uint64_t begin();
void end(std::uint64_t id);
// The id of the live context, 0 when there is none.
std::uint64_t current();
inline bool isCurrent(std::uint64_t id) { return id != 0 && id == current(); }

// Whether the space-separated `list` (GL or EGL extensions) names `name` whole, with or without the "GL_" prefix
// (WebGL's names lack it).
bool listHasExtension(const char* list, const char* name);
// Whether the current context is a browser's WebGL one, which has no separate stencil buffers.
bool isWebGL();
// Whether the current GL context has the extension.
bool hasExtension(const char* name);
// Sets how the bound 2D texture is sampled: `filter` (GL_LINEAR or GL_NEAREST) both ways, clamped at the edges.
void setBoundTextureSampling(GLint filter);
// The colour format of frame buffers the engine draws into (internal format and format alike, as GL ES 2 wants):
// BGRA where the context offers it, as Mesa's software rasteriser draws screen-aligned quads as rectangles only into
// BGRA (nearly twice as fast), RGBA otherwise. Reading pixels back as RGBA works with either.
GLenum colorTextureFormat();

} // namespace engine::glcontext
