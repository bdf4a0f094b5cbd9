/*
 * Gives the process's peak resident memory and a start time taken during static initialisation.
 */
#include "ProcessFigures.h"

#include <sys/resource.h>

namespace {
const std::chrono::steady_clock::time_point programStarted = std::chrono::steady_clock::now();
} // namespace

namespace ProcessFigures {

// A failed getrusage gives 0.
long peakResidentKiB() {
    rusage usage{};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0; // Linux gives KiB
}

std::chrono::steady_clock::time_point started() { return programStarted; }

} // namespace ProcessFigures
