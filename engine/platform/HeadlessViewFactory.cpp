/*
 * Passes the request on, so that callers need no EGL headers.
 */
#include "engine/platform/HeadlessViewFactory.h"

#include "engine/platform/HeadlessView.h"

namespace engine {

GLView* createHeadlessView(Size frameSize) { return HeadlessView::create(frameSize); }

} // namespace engine
