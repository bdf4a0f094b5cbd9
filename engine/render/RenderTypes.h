#pragma once
#include "engine/base/Color.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace engine {

// Source and destination factors of glBlendFunc.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc&) const = default;

    // Colours already multiplied by their alpha (the engine's default: textures are premultiplied on upload).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // Straight alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // Adds the source on top (glows, sparks).
    static const BlendFunc ADDITIVE;
    // Replaces what is below.
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

// One vertex as the programs read it: position (design units in world space; z for the grid effects), colour bytes,
// texture coordinates (0..1, v = 0 at the top row of the picture).
struct Vertex {
    float x = 0, y = 0, z = 0;
    Color4B color;
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 24, "vertex layout is read by the programs");

// Four corners of a rectangle; drawn as the triangles (bl, br, tl) and (tl, br, tr).
struct Quad {
    Vertex bl, br, tl, tr;
};

// The stencil part of the GL state. `enabled = false` turns the stencil test off (the other fields are ignored).
struct StencilState {
    bool enabled = false;
    GLenum func = GL_ALWAYS;
    GLint ref = 0;
    GLuint readMask = 0xFF;
    GLuint writeMask = 0xFF;
    GLenum stencilFail = GL_KEEP;
    GLenum depthFail = GL_KEEP;
    GLenum pass = GL_KEEP;
    // Whether colour is written at all (off while drawing a stencil shape).
    bool colorWrite = true;
    bool operator==(const StencilState&) const = default;
};

// What a clear command clears.
enum ClearMask : std::uint32_t { kClearColor = 1u << 0, kClearDepth = 1u << 1, kClearStencil = 1u << 2 };

} // namespace engine
