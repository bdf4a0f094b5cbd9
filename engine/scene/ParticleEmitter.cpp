/*
 * Turns a particle config into moving particles, one time step at a time. `update` first emits
 * what is due, then checks the duration, then ages the whole list and drops the dead. `emit` draws
 * start values at random and turns end values into rates per second, so `advance` mostly adds rate
 * times dt. The draws share one generator, so their order in `emit` is part of what a seed
 * reproduces.
 */
#include "engine/scene/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
} // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config, std::uint64_t seed) : config_(config), random_(seed) {
    // A negative cap would become a huge size_t, so it is raised to 0 before reserving.
    particles_.reserve(static_cast<std::size_t>(std::max(config_.maxParticles, 0)));
}

void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0;
}

// The random sequence goes on from where it stood; call `setSeed` as well to repeat the same
// particles.
void ParticleEmitter::reset() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleEmitter::update(float dt, Vec2 emitterStart) {
    if (active_ && config_.emissionRate > 0) {
        float interval = 1.0f / config_.emissionRate;
        // Emission is paced by the rate; a long frame may emit several particles, never more than the cap.
        emitCounter_ += dt;
        // With a rate of 50 the interval is 0.02 s: a step of 0.05 s emits two particles and
        // leaves about 0.01 s for the next.
        while (static_cast<int>(particles_.size()) < config_.maxParticles && emitCounter_ > interval) {
            emit(emitterStart);
            emitCounter_ -= interval;
        }
        if (static_cast<int>(particles_.size()) >= config_.maxParticles)
            emitCounter_ = std::min(emitCounter_, interval); // no burst of saved-up particles once room frees
    }
    if (active_) {
        elapsed_ += dt;
        // Checked after emission, so the step that passes the duration still emits its share.
        if (config_.duration != ParticleConfig::kDurationInfinity && elapsed_ > config_.duration) stop();
    }
    // `i` moves on only past a survivor: after a removal the same slot may hold another particle
    // that has not been aged yet.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
            continue;
        }
        // Swap with the last one: order does not matter and removal stays cheap.
        p = particles_.back();
        particles_.pop_back();
    }
}

void ParticleEmitter::emit(Vec2 emitterStart) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, vary(c.life, c.lifeVar));
    p.position = {vary(0, c.positionVar.x), vary(0, c.positionVar.y)};
    p.start = emitterStart;

    Color4F start{clamp01(vary(c.startColor.r, c.startColorVar.r)), clamp01(vary(c.startColor.g, c.startColorVar.g)),
                  clamp01(vary(c.startColor.b, c.startColorVar.b)), clamp01(vary(c.startColor.a, c.startColorVar.a))};
    Color4F end{clamp01(vary(c.endColor.r, c.endColorVar.r)), clamp01(vary(c.endColor.g, c.endColorVar.g)),
                clamp01(vary(c.endColor.b, c.endColorVar.b)), clamp01(vary(c.endColor.a, c.endColorVar.a))};
    // A particle with no life is removed later in the same update; the 1 only keeps the divisions
    // below from dividing by zero.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVar));
    if (c.endSize == ParticleConfig::kSameAsStart) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, vary(c.endSize, c.endSizeVar));
        p.deltaSize = (endSize - p.size) / life;
    }
    float startSpin = vary(c.startSpin, c.startSpinVar);
    float endSpin = vary(c.endSpin, c.endSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float angle = degreesToRadians(vary(c.angle, c.angleVar));
    if (c.mode == ParticleEmitterMode::Gravity) {
        float speed = vary(c.gravity.speed, c.gravity.speedVar);
        p.direction = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = vary(c.gravity.radialAccel, c.gravity.radialAccelVar);
        p.tangentialAccel = vary(c.gravity.tangentialAccel, c.gravity.tangentialAccelVar);
        // Angles grow counter-clockwise and rotation clockwise, hence the minus. This replaces the
        // start spin, while the spin rate set above still applies.
        if (c.gravity.rotationIsDir) p.rotation = -radiansToDegrees(p.direction.angle());
    } else {
        float startRadius = vary(c.radius.startRadius, c.radius.startRadiusVar);
        float endRadius = c.radius.endRadius == ParticleConfig::kSameAsStart
                              ? startRadius
                              : vary(c.radius.endRadius, c.radius.endRadiusVar);
        // `advance` computes the position from angle and radius in the same update, so the random
        // offset set above has no effect in this mode.
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        p.degreesPerSecond = degreesToRadians(vary(c.radius.rotatePerSecond, c.radius.rotatePerSecondVar));
    }
    particles_.push_back(p);
}

void ParticleEmitter::advance(Particle& p, float dt) const {
    if (config_.mode == ParticleEmitterMode::Gravity) {
        Vec2 radial = p.position.normalized();
        Vec2 tangential{-radial.y, radial.x};
        Vec2 acceleration = config_.gravity.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity changes first and the new velocity moves the particle, so swapping these two
        // lines would change the path.
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    // Colour is not clamped here and may step slightly outside 0 to 1; the drawing code clamps it.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

} // namespace engine
