#include "engine/platform/HeadlessViewFactory.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/WebView.h"
#else
#include "engine/platform/HeadlessView.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// The browser has no display-less GL: the page's canvas, at the frame's size, draws what a headless run draws.
GLView* createHeadlessView(Size surface, bool portraitFrame) { return WebView::createFixed(surface, portraitFrame); }
#else
GLView* createHeadlessView(Size surface, bool portraitFrame) { return HeadlessView::create(surface, portraitFrame); }
#endif

} // namespace engine
