#include "engine/platform/GLContext.h"

namespace engine::glcontext {

namespace {
std::uint64_t lastId = 0;
std::uint64_t liveId = 0;
} // namespace

std::uint64_t begin() {
    liveId = ++lastId;
    return liveId;
}

void end(std::uint64_t id) {
    if (id == liveId) liveId = 0;
}

std::uint64_t current() { return liveId; }

} // namespace engine::glcontext
