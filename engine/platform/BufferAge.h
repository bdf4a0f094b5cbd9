#pragma once

namespace engine {

// How many frames ago the back buffer of the current GL context's window was presented (EGL_EXT_buffer_age or
// GLX_EXT_buffer_age): 1 the last frame, 2 the one before, 0 when its content is undefined. Nothing when the driver
// cannot tell (neither extension).
struct BufferAge {
    bool known = false;
    int age = 0;
};
BufferAge currentBufferAge();

} // namespace engine
