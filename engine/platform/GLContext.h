#pragma once
#include <cstdint>

namespace engine::glcontext {

// Identifies the GL context the engine draws with, so GL objects made in a context that has since been destroyed
// are forgotten instead of deleted in (or confused with names of) a newer one. Views call `begin` after making a new
// context current and `end` before destroying it.
std::uint64_t begin();
void end(std::uint64_t id);
// The id of the live context, 0 when there is none.
std::uint64_t current();
inline bool isCurrent(std::uint64_t id) { return id != 0 && id == current(); }

} // namespace engine::glcontext
