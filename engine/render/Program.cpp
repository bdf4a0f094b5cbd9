/*
 * Builds GLSL ES programs and holds the sources of the built-in ones. `create` passes two sources
 * to `init`, which compiles both shaders, fixes the attribute slots, links, and then looks up the
 * locations that the getters return. A compile or link error is logged with the driver's message,
 * and what was made up to then is deleted before `init` returns false. A GL context has to be
 * current for all this, and the destructor deletes the program only while that same context is
 * current.
 */
#include "engine/render/Program.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

#include <new>
#include <vector>

namespace engine {

namespace {

constexpr const char* kVertexSource = R"(
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// With no a_color here, colorAttribute() is -1 for a program built from this source; the other two
// attributes keep their slots.
constexpr const char* kTextureVertexSource = R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kTextureSource = R"(
precision mediump float;
uniform sampler2D u_texture;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

constexpr const char* kTextureColorSource = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

constexpr const char* kColorSource = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// The alpha tested is the product of texture and vertex alpha: 0.5 * 0.5 = 0.25 is discarded at a
// threshold of 0.3. As the test is <=, a threshold of 0 still drops fully transparent pixels.
constexpr const char* kAlphaTestSource = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    if (color.a <= u_alphaThreshold) discard;
    gl_FragColor = color;
}
)";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating zero, so 1 means an empty message.
    if (length <= 1) return "(no message)";
    std::vector<char> text(static_cast<std::size_t>(length));
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns 0 on failure, with the shader object already deleted; on success the caller owns the
// shader.
GLuint compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    if (!shader) return 0;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log::error("program", std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                  " shader does not compile: " + infoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

const char* Program::standardVertexSource() { return kVertexSource; }

const char* Program::vertexSource(Kind kind) { return kind == Kind::Texture ? kTextureVertexSource : kVertexSource; }

const char* Program::fragmentSource(Kind kind) {
    switch (kind) {
    case Kind::TextureColor: return kTextureColorSource;
    case Kind::Color: return kColorSource;
    case Kind::TextureColorAlphaTest: return kAlphaTestSource;
    case Kind::Texture: return kTextureSource;
    }
    return kTextureColorSource;
}

Program* Program::create(const std::string& vertexSource, const std::string& fragmentSource) {
    return createInitialised(new (std::nothrow) Program(),
                             [&](Program& made) { return made.init(vertexSource, fragmentSource); });
}

bool Program::init(const std::string& vertexSource, const std::string& fragmentSource) {
    if (!glcontext::current()) {
        log::error("program", "no GL context to build a program in");
        return false;
    }
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    // The fragment shader is not tried once the vertex shader has failed, so only the vertex
    // shader can be left to delete below.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Fixed attribute slots keep the vertex layout the same for every program.
    glBindAttribLocation(program_, 0, "a_position");
    // Bindings take effect at the next link, so these calls have to stay before glLinkProgram.
    // Binding a name the source does not have is no error.
    glBindAttribLocation(program_, 1, "a_color");
    glBindAttribLocation(program_, 2, "a_texCoord");
    glLinkProgram(program_);
    // An attached shader is only marked for deletion here; GL frees it together with the program,
    // so this holds for a failed link too.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        log::error("program", "program does not link: " + infoLog(program_, true));
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    // Kept for the destructor: a program name means nothing, or another object, in a different
    // context.
    context_ = glcontext::current();
    position_ = glGetAttribLocation(program_, "a_position");
    color_ = glGetAttribLocation(program_, "a_color");
    texCoord_ = glGetAttribLocation(program_, "a_texCoord");
    mvp_ = glGetUniformLocation(program_, "u_mvp");
    texture_ = glGetUniformLocation(program_, "u_texture");
    alphaThreshold_ = glGetUniformLocation(program_, "u_alphaThreshold");
    // The sampler reads texture unit 0, the unit the renderer makes active. glUniform1i writes to
    // the program in use, hence the switch to this one and back to none.
    if (texture_ >= 0) {
        glUseProgram(program_);
        glUniform1i(texture_, 0);
        glUseProgram(0);
    }
    return true;
}

GLint Program::uniformLocation(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

Program::~Program() {
    if (program_ && glcontext::isCurrent(context_)) glDeleteProgram(program_);
}

} // namespace engine
