#include "engine/platform/HeadlessViewFactory.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/WebView.h"
#else
#include "engine/platform/HeadlessView.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// The browser has no display-less GL: the page's canvas, at the frame's size, draws what a headless run draws.
GLView* createHeadlessView(Size frameSize) { return WebView::createFixed(frameSize); }
#else
GLView* createHeadlessView(Size frameSize) { return HeadlessView::create(frameSize); }
#endif

} // namespace engine
