#pragma once
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace engine {

class Program;

// What a frame drew on the screen, element by element in drawing order, and where it differs from the frame before.
//
// A pixel's colour follows from the elements that touch it, in order. Elements that are the same in both frames at
// the start (a common prefix) and at the end (a common suffix) touch the same pixels the same way; between them,
// pairs at the same place that differ damage the bounds of both their runs, and when the two middles differ in
// length, all of both middles' runs is damaged. A quad damages its whole run (one draw call), not just itself: the
// software rasteriser may round the other quads of a call differently when one of them changes. Elements other than quads (clears, stencil states, clipping scopes) act beyond their own
// bounds: one of them in the damaged middle damages the whole screen.
class FrameDamage {
public:
    // How a run of quads draws: everything besides its vertices that decides its pixels.
    struct QuadLook {
        std::uint64_t textureSerial = 0; // 0: no texture
        const Program* program = nullptr;
        BlendFunc blend;
        float alphaThreshold = 0;
        bool opaque = false, white = false, nearest = false;
        bool operator==(const QuadLook&) const = default;
    };
    struct ClearLook {
        std::uint32_t mask = 0;
        Color4F color;
        float depth = 1;
        int stencil = 0;
        std::uint32_t stencilWriteMask = 0xFF;
        bool operator==(const ClearLook& o) const {
            return mask == o.mask && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
                   color.a == o.color.a && depth == o.depth && stencil == o.stencil &&
                   stencilWriteMask == o.stencilWriteMask;
        }
    };
    enum class Kind : std::uint8_t { Quad, Clear, Stencil, BeginClipping, EndClipping, PushScissor, PopScissor };
    struct Element {
        Kind kind = Kind::Quad;
        std::uint32_t look = 0; // index into the frame's looks of its kind (quads, clears, stencils)
        std::uint32_t run = 0;  // for quads: index into the frame's runs
        Quad quad;              // for quads
    };

    struct Frame {
        std::vector<Element> elements;
        std::vector<QuadLook> quadLooks;
        std::vector<ClearLook> clearLooks;
        std::vector<StencilState> stencilLooks;
        std::vector<Rect> scissorLooks;
        std::vector<Rect> runBounds; // of each run of quads, drawn by one call
        void clear() {
            runBounds.clear();
            elements.clear();
            quadLooks.clear();
            clearLooks.clear();
            stencilLooks.clear();
            scissorLooks.clear();
        }
        void addQuads(const QuadLook& look, const Quad* quads, std::size_t count);
        void addClear(const ClearLook& look);
        void addStencil(const StencilState& state);
        void addClipping(bool begin);
        void addScissor(const Rect& world);
        void addScissorPop();
    };

    struct Result {
        bool whole = false;   // the whole screen
        bool changed = false; // `area` holds what changed
        Rect area;            // design units
        bool unchanged() const { return !whole && !changed; }
    };
    static Result compare(const Frame& before, const Frame& now);
};

} // namespace engine
