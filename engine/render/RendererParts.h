#pragma once
// What the renderer's source files share and nothing else uses.
#include "engine/base/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

namespace engine::renderer_parts {

// Mesa's software rasteriser draws a pair of triangles that make a screen-aligned rectangle as one rectangle (far
// less work per pixel), but only when a draw call's indices come to it whole: it takes them in pieces of 1,024, so a
// draw call of at most 170 quads (1,020 indices) keeps every quad's six indices together.
constexpr std::size_t kMaxQuadsPerDraw = 170;
// A software rasteriser (Mesa's llvmpipe) starts drawing when it is flushed, normally at the end of the frame, while
// the main thread prepares the frame alone. Flushing after this many quads lets its threads start on them while the
// main thread goes on: a frame of 50,000 sprites takes two thirds of the time. Screens of a few hundred quads never
// reach it.
constexpr std::size_t kQuadsPerGLFlush = 4080; // 24 full draw calls
// A frame goes to GL in parts of this many quads: the rasteriser draws a part while the scene walk queues the next.
constexpr std::size_t kQuadsPerPart = kQuadsPerGLFlush;
constexpr GLuint kPositionSlot = 0, kColorSlot = 1, kTexCoordSlot = 2;

inline void mapIntoPage(const Texture2D& picture, Vertex& v) {
    v.u = picture.atlasU(v.u);
    v.v = picture.atlasV(v.v);
}

inline Rect boundsOf(const Quad* quads, std::size_t count) {
    float minX = quads[0].bl.x, maxX = minX, minY = quads[0].bl.y, maxY = minY;
    for (std::size_t i = 0; i < count; ++i)
        for (const Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            minX = std::min(minX, v->x), maxX = std::max(maxX, v->x);
            minY = std::min(minY, v->y), maxY = std::max(maxY, v->y);
        }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine::renderer_parts
