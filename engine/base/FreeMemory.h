#pragma once

namespace engine {

// Hands the memory the allocator holds free back to the system. Freed blocks otherwise stay with the process (glibc
// gives back only the top of its heap), so the pictures of a screen that left would still count in the game's
// resident memory. Meant for moments like a screen switch, not for every frame; does nothing where the allocator
// has no such call.
void returnFreeMemoryToSystem();

} // namespace engine
