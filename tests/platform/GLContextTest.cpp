// Extension lists as GL ES, EGL and WebGL write them.
#include "engine/platform/GLContext.h"

#include <gtest/gtest.h>

using engine::glcontext::listHasExtension;

namespace {

// Runs listHasExtension over a table of space-separated lists, each paired with a name and whether
// it must be found there.
TEST(ExtensionList, NamesAreFoundWholeWithOrWithoutTheGlPrefix) {
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    // "GL_" may be missing from the list or from the name, but "EGL_" may not be dropped. Part of
    // a longer word is no match, and neither is an empty name or a null list.
    const Case cases[] = {
        {"GL_OES_packed_depth_stencil GL_EXT_texture_format_BGRA8888", "GL_OES_packed_depth_stencil", true},
        {"GL_OES_packed_depth_stencil GL_EXT_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888", true},
        {"OES_element_index_uint WEBGL_depth_texture", "GL_OES_element_index_uint", true}, // WebGL's names
        {"GL_OES_element_index_uint", "OES_element_index_uint", true},
        {"GL_OES_packed_depth_stencil_extra", "GL_OES_packed_depth_stencil", false},
        {"XGL_OES_packed_depth_stencil", "GL_OES_packed_depth_stencil", false},
        {"EGL_MESA_platform_surfaceless EGL_KHR_client_get_all_proc_addresses", "EGL_MESA_platform_surfaceless", true},
        {"EGL_MESA_platform_surfaceless", "MESA_platform_surfaceless", false},
        {"", "GL_OES_packed_depth_stencil", false},
        {nullptr, "GL_OES_packed_depth_stencil", false},
        {"GL_X", "GL_", false},
        {"GL_X", "", false},
    };
    // A null list is printed as "(null)", since streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(listHasExtension(c.list, c.name), c.found) << (c.list ? c.list : "(null)") << " / " << c.name;
}

} // namespace
