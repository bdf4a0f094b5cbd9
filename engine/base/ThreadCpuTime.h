#pragma once
#include <cstdint>
#include <ctime>

namespace engine {

// CPU time this thread has used, in nanoseconds: what the frame loop's own work costs, without the time it waits
// (on the GPU driver's threads, say) and without other programs on a loaded machine. One cheap system call.
inline std::int64_t threadCpuNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// CPU time of the whole process so far, every thread's (a software rasteriser's drawing threads included).
inline std::int64_t processCpuNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace engine
