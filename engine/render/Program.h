#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <GLES2/gl2.h>

#include <string>

namespace engine {

// A linked GLSL ES program. Every program of the engine reads the same vertex layout and uniforms, so any program
// can draw the renderer's vertices:
//   attribute vec3 a_position;  attribute vec4 a_color;  attribute vec2 a_texCoord;
//   uniform mat4 u_mvp;  uniform sampler2D u_texture;  uniform float u_alphaThreshold;
// (unused ones may be left out of the source). Needs a current GL context to create.
class Program : public Ref {
public:
    // The built-in programs the renderer owns (`Renderer::getProgram`).
    enum class Kind {
        TextureColor,          // texture sample * vertex colour
        Color,                 // vertex colour only
        TextureColorAlphaTest, // texture sample * vertex colour; discards pixels whose alpha <= u_alphaThreshold
        Texture,               // texture sample alone: what TextureColor draws when every vertex colour is white
    };
    static constexpr int kKinds = 4;

    // Compiles and links; null and a log line with the compiler's message on failure. Autoreleased.
    static Program* create(const std::string& vertexSource, const std::string& fragmentSource);
    // The source of a built-in program (the standard vertex shader is shared by all but Texture, whose own leaves
    // the colour out, so nothing interpolates it).
    static const char* standardVertexSource();
    static const char* vertexSource(Kind kind);
    static const char* fragmentSource(Kind kind);

    GLuint getName() const { return program_; }
    GLint positionAttribute() const { return position_; }
    GLint colorAttribute() const { return color_; }
    GLint texCoordAttribute() const { return texCoord_; }
    // -1 when the program has no such uniform.
    GLint mvpUniform() const { return mvp_; }
    GLint textureUniform() const { return texture_; }
    GLint alphaThresholdUniform() const { return alphaThreshold_; }
    GLint uniformLocation(const char* name) const;

protected:
    Program() = default;
    ~Program() override;
    bool init(const std::string& vertexSource, const std::string& fragmentSource);

private:
    GLuint program_ = 0;
    std::uint64_t context_ = 0;
    GLint position_ = -1, color_ = -1, texCoord_ = -1;
    GLint mvp_ = -1, texture_ = -1, alphaThreshold_ = -1;
};

} // namespace engine
