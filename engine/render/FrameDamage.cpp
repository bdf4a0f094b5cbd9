/*
 * Records what a frame draws as a list of elements and finds the area where two such lists differ.
 * The add methods append elements that point into tables of looks and run bounds kept by the same
 * frame. compare() strips the common start and end of both lists and joins the run bounds of what
 * differs in between. It gives up and reports the whole screen as soon as a differing element is
 * not a quad.
 */
#include "engine/render/FrameDamage.h"
#include "engine/render/RendererParts.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Look indices have meaning only inside their own frame, so the looks they point to are compared,
// not the indices.
bool sameElement(const FrameDamage::Frame& a, std::size_t i, const FrameDamage::Frame& b, std::size_t j) {
    const FrameDamage::Element& x = a.elements[i];
    const FrameDamage::Element& y = b.elements[j];
    if (x.kind != y.kind) return false;
    switch (x.kind) {
    case FrameDamage::Kind::Quad:
        // Compares raw bytes. Equal values stored differently, such as 0.0 and -0.0, count as a
        // difference, which can only enlarge the damage.
        return a.quadLooks[x.look] == b.quadLooks[y.look] && std::memcmp(&x.quad, &y.quad, sizeof(Quad)) == 0;
    case FrameDamage::Kind::Clear: return a.clearLooks[x.look] == b.clearLooks[y.look];
    case FrameDamage::Kind::Stencil: return a.stencilLooks[x.look] == b.stencilLooks[y.look];
    case FrameDamage::Kind::PushScissor: {
        const Rect& r = a.scissorLooks[x.look];
        const Rect& q = b.scissorLooks[y.look];
        return r.origin.x == q.origin.x && r.origin.y == q.origin.y && r.size == q.size;
    }
    // These carry no data, so being of the same kind is enough.
    case FrameDamage::Kind::BeginClipping:
    case FrameDamage::Kind::EndClipping:
    case FrameDamage::Kind::PopScissor: return true;
    }
    return false;
}

// Adds what `element` touches; false when that is beyond its bounds (the whole screen). A quad changes the pixels of
// its whole run: a rasteriser may round every quad of a draw call differently when another quad of it changes.
bool addBounds(const FrameDamage::Frame& frame, const FrameDamage::Element& element, Rect& area, bool& any) {
    if (element.kind != FrameDamage::Kind::Quad) return false;
    const Rect& bounds = frame.runBounds[element.run];
    // The first bounds replace the area, so the default rectangle it starts as is not joined in.
    area = any ? area.unionWith(bounds) : bounds;
    any = true;
    return true;
}

} // namespace

// One call is one run and must match one draw call. A look is shared only with the call just
// before it: looks A, A, B, A store three entries.
void FrameDamage::Frame::addQuads(const QuadLook& look, const Quad* quads, std::size_t count) {
    if (quadLooks.empty() || !(quadLooks.back() == look)) quadLooks.push_back(look);
    const auto index = static_cast<std::uint32_t>(quadLooks.size() - 1);
    const auto run = static_cast<std::uint32_t>(runBounds.size());
    runBounds.push_back(renderer_parts::boundsOf(quads, count));
    for (std::size_t i = 0; i < count; ++i) elements.push_back({Kind::Quad, index, run, quads[i]});
}

void FrameDamage::Frame::addClear(const ClearLook& look) {
    clearLooks.push_back(look);
    // The run of 0 is a filler here and in the methods below; addBounds() turns away other kinds
    // before it reads a run.
    elements.push_back({Kind::Clear, static_cast<std::uint32_t>(clearLooks.size() - 1), 0, {}});
}

void FrameDamage::Frame::addStencil(const StencilState& state) {
    stencilLooks.push_back(state);
    elements.push_back({Kind::Stencil, static_cast<std::uint32_t>(stencilLooks.size() - 1), 0, {}});
}

void FrameDamage::Frame::addClipping(bool begin) {
    elements.push_back({begin ? Kind::BeginClipping : Kind::EndClipping, 0, 0, {}});
}

void FrameDamage::Frame::addScissor(const Rect& world) {
    scissorLooks.push_back(world);
    elements.push_back({Kind::PushScissor, static_cast<std::uint32_t>(scissorLooks.size() - 1), 0, {}});
}

void FrameDamage::Frame::addScissorPop() { elements.push_back({Kind::PopScissor, 0, 0, {}}); }

// With A B C D before and A X C D now, the prefix is 1 and the suffix 2, so the runs of B and X
// are damaged. With A B C before and A C now, only the run of B is.
FrameDamage::Result FrameDamage::compare(const Frame& before, const Frame& now) {
    const std::size_t nBefore = before.elements.size(), nNow = now.elements.size();
    std::size_t prefix = 0;
    while (prefix < nBefore && prefix < nNow && sameElement(before, prefix, now, prefix)) ++prefix;
    std::size_t suffix = 0;
    // The suffix may use only what the prefix left. For A A before and A now, the prefix takes the
    // single A; counting it again would make the unsigned middle length wrap around.
    while (suffix < nBefore - prefix && suffix < nNow - prefix &&
           sameElement(before, nBefore - 1 - suffix, now, nNow - 1 - suffix))
        ++suffix;
    Result result;
    bool any = false;
    const std::size_t middleBefore = nBefore - prefix - suffix, middleNow = nNow - prefix - suffix;
    if (middleBefore == middleNow) {
        for (std::size_t i = prefix; i < prefix + middleNow; ++i) {
            if (sameElement(before, i, now, i)) continue;
            if (!addBounds(before, before.elements[i], result.area, any) || !addBounds(now, now.elements[i], result.area, any)) {
                // The area may be partly filled by now and means nothing once whole is set.
                result.whole = true;
                return result;
            }
        }
        // Stays false only when the middles are empty, that is, when the frames are the same.
        result.changed = any;
        return result;
    }
    // With different lengths, equal positions no longer correspond, so every element of both
    // middles counts, even one that occurs in both.
    for (std::size_t i = prefix; i < prefix + middleBefore; ++i)
        if (!addBounds(before, before.elements[i], result.area, any)) return {true, false, {}};
    for (std::size_t i = prefix; i < prefix + middleNow; ++i)
        if (!addBounds(now, now.elements[i], result.area, any)) return {true, false, {}};
    result.changed = any;
    return result;
}

} // namespace engine
