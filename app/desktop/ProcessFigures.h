#pragma once
#include <chrono>
#include <cstddef>

// Figures of the desktop program's own process for the headless run's summary.
namespace ProcessFigures {

// Bytes the program holds in its C++ allocations (operator new, counted by block size), now and at most so far.
// The GL driver's C allocations (malloc) stay out of it; C++ libraries it loads (a software rasteriser's LLVM) share
// the program's operator new and are in it.
struct Heap {
    std::size_t currentBytes = 0;
    std::size_t peakBytes = 0;
};
Heap heap();

// The most memory the process has had resident so far, in KiB (0 when the system does not say).
long peakResidentKiB();

// What the process has resident now, in KiB, by whose it is (from /proc/self/smaps): the program's own file, the
// GL driver's libraries (Mesa, LLVM and what they bring), the audio libraries (the mixer and its decoders), other
// libraries, and anonymous memory (every heap: ours, the driver's textures and buffers, the libraries').
struct ResidentShares {
    std::size_t totalKiB = 0, programKiB = 0, glDriverKiB = 0, audioKiB = 0, otherLibrariesKiB = 0, anonymousKiB = 0;
};
ResidentShares residentShares();

// When the program started (its static start-up, before main).
std::chrono::steady_clock::time_point started();

} // namespace ProcessFigures
