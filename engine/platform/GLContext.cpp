/*
 * Numbers successive GL contexts and answers questions about the current one. begin, end and
 * current share two file-level counters, while the extension test reads the driver's list afresh
 * on each call and decides the colour format. The functions that call GL need a context current on
 * the calling thread.
 */
#include "engine/platform/GLContext.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>

namespace engine::glcontext {

namespace {
std::uint64_t lastId = 0;
// Zero is kept for no live context: begin increments before it assigns, so the first id is 1.
std::uint64_t liveId = 0;
} // namespace

std::uint64_t begin() {
    liveId = ++lastId;
    return liveId;
}

void end(std::uint64_t id) {
    // Ending an older context after a newer one has begun leaves the newer id live.
    if (id == liveId) liveId = 0;
}

std::uint64_t current() { return liveId; }

namespace {
bool listNamesWhole(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    // Looking for GL_OES_depth, a hit in GL_OES_depth24 is followed by a 2, so the search goes on
    // behind it.
    for (const char* p = list; (p = std::strstr(p, name)); p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}
} // namespace

bool listHasExtension(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    if (listNamesWhole(list, name)) return true;
    // WebGL names its extensions without the "GL_" of GL ES ("OES_element_index_uint"); browsers differ in whether
    // they add it back.
    if (std::strncmp(name, "GL_", 3) == 0) return name[3] && listNamesWhole(list, name + 3);
    const std::string prefixed = std::string("GL_") + name;
    return listNamesWhole(list, prefixed.c_str());
}

bool isWebGL() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strstr(version, "WebGL");
}

bool hasExtension(const char* name) {
    return listHasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

void setBoundTextureSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLenum colorTextureFormat() { return hasExtension("GL_EXT_texture_format_BGRA8888") ? GL_BGRA_EXT : GL_RGBA; }

} // namespace engine::glcontext
