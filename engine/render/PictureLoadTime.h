#pragma once
#include "engine/base/ThreadCpuTime.h"

#include <cstdint>

namespace engine {

// The frame loop's CPU time spent making pictures ready to draw (decoding what was not decoded ahead, converting,
// packing into atlas pages, uploading), summed over the process's life, so the director can say how much of a frame
// went to it. Counted on the thread that draws; decoding threads' time is theirs.
namespace pictureload {
inline std::int64_t& total() {
    static std::int64_t nanoseconds = 0;
    return nanoseconds;
}
// Adds the thread's CPU time from its making to its end to the total.
class Timed {
public:
    Timed() : start_(threadCpuNanoseconds()) {}
    ~Timed() { total() += threadCpuNanoseconds() - start_; }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    std::int64_t start_;
};
} // namespace pictureload

} // namespace engine
