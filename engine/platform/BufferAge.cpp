#include "engine/platform/BufferAge.h"

#include <EGL/egl.h>
#include <SDL.h>

#include <cstring>

namespace engine {

namespace {

constexpr EGLint kEglBufferAge = 0x313D;        // EGL_BUFFER_AGE_EXT
constexpr int kGlxBackBufferAge = 0x20F4;       // GLX_BACK_BUFFER_AGE_EXT
constexpr int kGlxExtensions = 3;               // GLX_EXTENSIONS

bool listed(const char* extensions, const char* name) {
    if (!extensions) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

BufferAge eglAge() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return {};
    if (!listed(eglQueryString(display, EGL_EXTENSIONS), "EGL_EXT_buffer_age")) return {};
    EGLint age = 0;
    if (!eglQuerySurface(display, surface, kEglBufferAge, &age)) return {};
    return {true, age};
}

// GLX through the functions SDL loaded, so that the engine links no GL library of its own.
BufferAge glxAge() {
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using QueryExtensions = const char* (*)(void*, int);
    using ClientString = const char* (*)(void*, int);
    using QueryDrawable = void (*)(void*, unsigned long, int, unsigned int*);
    auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto getDrawable = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto queryExtensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto clientString = reinterpret_cast<ClientString>(SDL_GL_GetProcAddress("glXGetClientString"));
    auto queryDrawable = reinterpret_cast<QueryDrawable>(SDL_GL_GetProcAddress("glXQueryDrawable"));
    if (!getDisplay || !getDrawable || !queryExtensions || !clientString || !queryDrawable) return {};
    void* display = getDisplay();
    const unsigned long drawable = getDrawable();
    if (!display || !drawable) return {};
    // Asked for an attribute it does not know, the server answers with an X error: both sides must list it. The
    // window is on the display's first screen, where SDL opens it.
    if (!listed(queryExtensions(display, 0), "GLX_EXT_buffer_age") ||
        !listed(clientString(display, kGlxExtensions), "GLX_EXT_buffer_age"))
        return {};
    unsigned int age = 0;
    queryDrawable(display, drawable, kGlxBackBufferAge, &age);
    return {true, static_cast<int>(age)};
}

} // namespace

BufferAge currentBufferAge() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) return eglAge();
    return glxAge();
}

} // namespace engine
