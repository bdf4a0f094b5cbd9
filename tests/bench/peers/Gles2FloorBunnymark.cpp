// The floor of the peer benchmark: a bare OpenGL ES 2 program drawing the same quads from one static vertex buffer
// (no per-frame CPU work at all) into an SDL window or into the engine's headless frame buffer, in the form this
// machine's rasteriser draws fastest: a frame buffer with colour only and draw calls of at most 170 quads (Mesa's
// llvmpipe then draws each quad as one rectangle), flushed every 24 draw calls so that its threads start early.
// Usage: peer_gles2_floor window|headless [count]
#include "Bunnymark.h"

#include "engine/base/Log.h"
#include "engine/platform/HeadlessView.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstring>

namespace {

// Passing null for the lengths makes GL read the source up to its terminating zero, so it must be
// a plain C string.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Maps frame pixels to clip space: x 0 .. 640 becomes -1 .. 1, and y 0 .. 1136 becomes 1 .. -1,
// which puts the origin at the top left. The divisors are half of kWidth and kHeight and must
// change with them.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    v_texCoord = a_texCoord;
    gl_Position = vec4(a_position.x / 320.0 - 1.0, 1.0 - a_position.y / 568.0, 0.0, 1.0);
})";
const char* kFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); })";

// A batch's highest vertex index is 170 * 4 - 1 = 679, well within the 16-bit indices used below.
constexpr std::size_t kQuadsPerDraw = 170; // 1,020 indices: llvmpipe takes indices in pieces of 1,024
constexpr std::size_t kDrawsPerFlush = 24;  // its threads start drawing while the rest is submitted

} // namespace

int main(int argc, char** argv) {
    const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;
    if (argc < 2 || (!window && std::strcmp(argv[1], "headless") != 0)) {
        std::fprintf(stderr, "usage: peer_gles2_floor window|headless [count]\n");
        return 2;
    }
    // Shifted by one argument, so that countFrom finds the count behind the mode word; with the
    // mode alone it takes its default of 1000.
    const int count = bunnymark::countFrom(argc - 1, argv + 1);
    SDL_Window* sdlWindow = nullptr;
    engine::HeadlessView* headless = nullptr;
    if (window) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
        // The attributes act on windows and contexts created afterwards, so they have to be set
        // before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        sdlWindow = SDL_CreateWindow("peer benchmark: GLES2 floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     bunnymark::kWidth, bunnymark::kHeight, SDL_WINDOW_OPENGL);
        if (!sdlWindow || !SDL_GL_CreateContext(sdlWindow)) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return 1;
        }
        // No waiting for the display's refresh, which would otherwise cap the frame rate and hide
        // the drawing time.
        SDL_GL_SetSwapInterval(0);
    } else {
        engine::log::setMinimumLevel(engine::LogLevel::Error);
        headless = engine::HeadlessView::create({bunnymark::kWidth, bunnymark::kHeight});
        if (!headless) return 1; // autoreleased, and no pool drains here: it lives until the end
        headless->makeCurrent();
    }

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // Locations bound here take effect at the next link, so both calls must precede glLinkProgram;
    // the vertex pointers below rely on 0 and 1.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glLinkProgram(program);
    glUseProgram(program);

    std::vector<std::uint8_t> pixels = bunnymark::picturePixels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bunnymark::kPicture, bunnymark::kPicture, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    const GLint filter = bunnymark::smoothSampling() ? GL_LINEAR : GL_NEAREST;
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The flock is never stepped here: its starting positions go into the buffer once and every
    // frame draws the same picture.
    bunnymark::Flock flock(count);
    std::vector<float> vertices;
    constexpr float size = bunnymark::kPicture;
    for (const bunnymark::Bunny& b : flock.bunnies()) {
        // Corners run top left, top right, bottom right, bottom left, each as x, y, u, v: 16
        // floats or 64 bytes a quad. Texture row 0 is the picture's top, so v = 0 goes with the
        // smaller y.
        const float quad[16] = {b.x,        b.y,        0, 0, b.x + size, b.y,        1, 0,
                                b.x + size, b.y + size, 1, 1, b.x,        b.y + size, 0, 1};
        vertices.insert(vertices.end(), quad, quad + 16);
    }
    std::vector<GLushort> indices;
    // Indices for one batch only, fewer if the flock is smaller; every draw call reuses them from
    // the start.
    for (std::size_t q = 0; q < std::min(flock.size(), kQuadsPerDraw); ++q) {
        auto v = static_cast<GLushort>(q * 4);
        // Two triangles sharing a diagonal: quad 1 gives 4, 5, 6, 4, 6, 7.
        for (GLushort i : {v, GLushort(v + 1), GLushort(v + 2), v, GLushort(v + 2), GLushort(v + 3)})
            indices.push_back(i);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, bunnymark::kWidth, bunnymark::kHeight);
    glClearColor(0, 0, 0, 1);

    // A false return, as when the window is closed, makes timeFrames stop without printing a
    // result and return 1, which becomes the exit status.
    int status = bunnymark::timeFrames(window ? "gles2-floor-window" : "gles2-floor-headless", count, [&] {
        if (window) {
            SDL_Event event;
            while (SDL_PollEvent(&event))
                if (event.type == SDL_QUIT) return false;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        for (std::size_t first = 0; first < flock.size(); first += kQuadsPerDraw) {
            // ES 2 draw calls take no base vertex, so each batch moves the attribute pointers
            // instead: the second starts at quad 170, byte 170 * 64 = 10,880. Texture coordinates
            // lie 8 bytes in, after two floats of position.
            const std::size_t stride = 4 * sizeof(float), offset = first * 4 * stride;
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset + 8));
            // The last batch may be short: 1000 quads make five draws of 170 and one of 150.
            auto quads = static_cast<GLsizei>(std::min(kQuadsPerDraw, flock.size() - first));
            glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
            // True after the 24th, 48th, ... draw, so flocks of up to 3,910 quads (23 draws) get
            // no flush inside the loop.
            if ((first / kQuadsPerDraw) % kDrawsPerFlush == kDrawsPerFlush - 1) glFlush();
        }
        if (window) SDL_GL_SwapWindow(sdlWindow);
        else glFlush();
        std::uint8_t pixel[4];
        // Reading a pixel back makes the program wait for rendering, so the time covers more than
        // submitting commands; its value is unused.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return true;
    });
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
    return status;
}
