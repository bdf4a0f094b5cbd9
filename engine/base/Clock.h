#pragma once
#include <cstdint>

namespace engine {

// The time source of the frame loop. The virtual clock advances only when told to, so simulated runs are exact.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0; // seconds since an arbitrary start
    // Whole seconds of wall-clock time, as the ad interlude measures its window.
    virtual std::int64_t wallSeconds() const = 0;
};

class RealClock final : public Clock {
public:
    double now() const override;
    std::int64_t wallSeconds() const override;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0, std::int64_t wallStart = 1'000'000) : now_(start), wallStart_(wallStart) {}
    double now() const override { return now_; }
    std::int64_t wallSeconds() const override { return wallStart_ + static_cast<std::int64_t>(now_); }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_;
    std::int64_t wallStart_;
};

} // namespace engine
