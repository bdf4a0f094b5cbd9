// What the page may ask of the running game: the screen showing, where a named node is, in the page's CSS pixels,
// and whether the music sounds. The browser tests touch the game through these, with real touch events, as a
// child's finger would.
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/testing/HeadlessDriver.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

using namespace engine;

namespace {
std::string answer; // handed to the page, which copies it at once
} // namespace

extern "C" {

// The class name of the running screen ("" during start-up).
EMSCRIPTEN_KEEPALIVE const char* lollipop_running_screen() {
    answer = HeadlessDriver::runningScreenName();
    return answer.c_str();
}

// "X Y": where the named node's origin shows on the page in CSS pixels; "" when no such node is on screen.
EMSCRIPTEN_KEEPALIVE const char* lollipop_node_on_page(const char* name) {
    answer.clear();
    Node* node = HeadlessDriver::findNode(name);
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!node || !view) return answer.c_str();
    const Vec2 world = HeadlessDriver::worldPosition(name);
    // Design units to surface pixels (origin top left), then to CSS pixels of the canvas, which fills the page.
    const Rect viewport = view->getViewportRect();
    const Size surface = view->getSurfaceSize();
    const float x = world.x * view->getScaleX() + viewport.origin.x + view->getFrameOrigin().x;
    const float yUp = world.y * view->getScaleY() + viewport.origin.y + view->getFrameOrigin().y;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double sx = surface.width > 0 ? cssWidth / surface.width : 1;
    const double sy = surface.height > 0 ? cssHeight / surface.height : 1;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", x * sx, (surface.height - yUp) * sy);
    answer = text;
    return answer.c_str();
}

// 1 while the background music sounds (not paused, not stopped), else 0.
EMSCRIPTEN_KEEPALIVE int lollipop_music_playing() {
    return AudioEngine::getInstance().isBackgroundMusicPlaying() ? 1 : 0;
}

}
