#pragma once

namespace engine {

// Hands the memory the allocator holds free back to the system. Freed blocks otherwise stay with the process (glibc
// gives back only the top of its heap), so the pictures of a screen that left would still count in the game's
// resident memory. Meant for moments like a screen switch, not for every frame; does nothing where the allocator
// has no such call.
void returnFreeMemoryToSystem();

// Large blocks (a picture's pixels, the GL driver's texture storage) get pages of their own, handed back as soon as
// they are freed. glibc otherwise raises that size to the largest block freed so far; texture storage then comes
// from the heap, and the holes left between pages of different sizes stay resident (about 26 MB at the tour's
// peak). Call once at start, before the GL context is made.
void giveLargeBlocksPagesOfTheirOwn();

} // namespace engine
