#pragma once
#include "engine/base/Random.h"
#include "engine/scene/ParticleConfig.h"

#include <cstddef>
#include <vector>

namespace engine {

struct Particle {
    Vec2 position;       // from the emitter's origin, in the emitter's space when it was emitted
    Vec2 start;          // where the emitter was at emission (meaning depends on the position type)
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0; // degrees, clockwise
    float timeToLive = 0;
    // gravity mode
    Vec2 direction;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0, degreesPerSecond = 0; // radians, radians per second
    float radius = 0, deltaRadius = 0;
};

// The simulation of one particle system, without drawing: emission at a steady rate while active, then each
// particle ages and moves by its mode's rules. Every random draw comes from the emitter's own generator, so the same
// seed, config and steps give the same particles.
//
// Gravity mode: acceleration = gravity + radialAccel * (unit vector from the origin) + tangentialAccel * (that
// vector turned a quarter counter-clockwise); velocity and position integrate it with the frame's dt.
// Radius mode: the angle turns by degreesPerSecond, the radius goes from the start to the end radius over the life,
// and the position is (-cos(angle), -sin(angle)) * radius, as particle editors preview it.
class ParticleEmitter {
public:
    ParticleEmitter(const ParticleConfig& config, std::uint64_t seed);

    // One frame: emits what the rate allows (new particles at `emitterStart`), then ages and moves every particle.
    void update(float dt, Vec2 emitterStart);
    // Stops emitting; live particles play out.
    void stop();
    // Starts again from no particles and no elapsed time.
    void reset();
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }
    ParticleConfig& config() { return config_; }
    float elapsed() const { return elapsed_; }
    void setSeed(std::uint64_t seed) { random_.setSeed(seed); }

private:
    void emit(Vec2 emitterStart);
    void advance(Particle& p, float dt) const;
    float vary(float base, float variance) { return base + variance * random_.minusOneToOne(); }

    ParticleConfig config_;
    Random random_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

} // namespace engine
