// The particle simulation on its own: emission rate, duration, motion by mode, and repeatability by seed.
#include "engine/scene/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Drives a particle emitter by hand in fixed frames and checks the outcome against arithmetic on
// its configuration. A test fills a config, builds an emitter from it and a seed, advances it
// through run(), then reads the live count or the particles. No scene or clock takes part, so time
// passes only through the update() calls. Expected values come from rate times time, or from how
// far a particle has got through its life.
constexpr float kStep = 1.0f / 60;

ParticleConfig steadyConfig() {
    ParticleConfig c;
    c.maxParticles = 50;
    c.life = 1;
    c.emissionRate = 50; // maxParticles / life, as a particle file gives it
    c.startSize = 10;
    c.endSize = 2;
    c.gravity.speed = 100;
    c.angle = 90;
    return c;
}

// Rounds to the nearest whole number of frames: 0.7 s is 42 frames, and a float quotient a hair
// below 42 would lose one if it were cut off.
void run(ParticleEmitter& e, float seconds, Vec2 start = {}) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) e.update(kStep, start);
}

TEST(ParticleEmitter, EmitsAtTheRateUntilTheCapAndHoldsSteady) {
    ParticleEmitter e(steadyConfig(), 7);
    run(e, 0.5f);
    EXPECT_NEAR(static_cast<double>(e.particleCount()), 25, 1);
    for (int second = 0; second < 3; ++second) {
        run(e, 1);
        EXPECT_LE(e.particleCount(), 50u);
        EXPECT_GE(e.particleCount(), 48u);
    }
    EXPECT_TRUE(e.isActive());
}

TEST(ParticleEmitter, FiniteDurationStopsEmittingAndParticlesPlayOut) {
    ParticleConfig c = steadyConfig();
    // 0.2 s at 50 per second gives 10 particles. At 0.75 s in all, the oldest is still within its
    // 1 s life; at 1.35 s even one born at 0.2 s is gone.
    c.duration = 0.2f;
    ParticleEmitter e(c, 7);
    run(e, 0.25f);
    EXPECT_FALSE(e.isActive());
    std::size_t emitted = e.particleCount();
    EXPECT_NEAR(static_cast<double>(emitted), 10, 1);
    run(e, 0.5f);
    EXPECT_EQ(e.particleCount(), emitted) << "particles live out their second";
    run(e, 0.6f);
    EXPECT_EQ(e.particleCount(), 0u);

    e.reset();
    EXPECT_TRUE(e.isActive());
    run(e, 0.1f);
    EXPECT_GT(e.particleCount(), 0u);
    e.stop();
    std::size_t atStop = e.particleCount();
    run(e, 0.1f);
    EXPECT_EQ(e.particleCount(), atStop) << "a stopped emitter adds nothing";
}

TEST(ParticleEmitter, SameSeedRepeatsAndAnotherSeedDiffers) {
    ParticleConfig c = steadyConfig();
    c.angleVar = 40;
    c.gravity.speedVar = 30;
    c.lifeVar = 0.3f;
    ParticleEmitter a(c, 11), b(c, 11), other(c, 12);
    run(a, 0.7f);
    run(b, 0.7f);
    run(other, 0.7f);
    // The loop indexes both emitters by a's count, so unequal counts must end the test here.
    ASSERT_EQ(a.particleCount(), b.particleCount());
    // A different count is proof enough; failing that, one differing position is, compared only at
    // indices both emitters have.
    bool differs = other.particleCount() != a.particleCount();
    for (std::size_t i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        if (i < other.particleCount() && !(other.particles()[i].position == a.particles()[i].position)) differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(ParticleEmitter, GravityModeFollowsItsAccelerations) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.life = 5;
    c.emissionRate = 1000; // one particle on the first frame
    c.angle = 90;
    c.gravity.speed = 100;
    c.gravity.gravity = {0, -100};
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    ParticleEmitter e(c, 1);
    run(e, 1.0f);
    ASSERT_EQ(e.particleCount(), 1u);
    const Particle& p = e.particles()[0];
    // v0 t - g t² / 2 = 50 after 1 s; the frame steps add a little.
    EXPECT_NEAR(p.position.y, 50, 1.5);
    EXPECT_NEAR(p.position.x, 0, 1e-3);
    // One second of a 5 s life is a fifth of the way, so red is 1 - 0.2 = 0.8 and blue 0.2.
    EXPECT_NEAR(p.color.r, 0.8, 0.01);
    EXPECT_NEAR(p.color.b, 0.2, 0.01);
    EXPECT_NEAR(p.color.a, 0.8, 0.01);

    // Radial acceleration pushes away from the origin, tangential turns a quarter counter-clockwise from it.
    c.gravity.gravity = {};
    c.angle = 0;
    // Some speed is needed to leave the origin, where "away from it" has no direction. Along x the
    // particle then covers about 10 + 100 / 2 = 60.
    c.gravity.speed = 10;
    c.gravity.radialAccel = 100;
    ParticleEmitter radial(c, 1);
    run(radial, 1.0f);
    EXPECT_GT(radial.particles()[0].position.x, 50);
    c.gravity.radialAccel = 0;
    c.gravity.tangentialAccel = 100;
    ParticleEmitter turnsLeft(c, 1);
    run(turnsLeft, 1.0f);
    EXPECT_GT(turnsLeft.particles()[0].position.y, 5);
    c.gravity.tangentialAccel = -100;
    ParticleEmitter turnsRight(c, 1);
    run(turnsRight, 1.0f);
    EXPECT_LT(turnsRight.particles()[0].position.y, -5);
}

TEST(ParticleEmitter, RadiusModeCirclesFromStartToEndRadius) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.life = 2;
    c.emissionRate = 1000;
    c.mode = ParticleEmitterMode::Radius;
    c.angle = 0;
    c.radius.startRadius = 100;
    c.radius.endRadius = 0;
    c.radius.rotatePerSecond = 90;
    ParticleEmitter e(c, 1);
    run(e, 1.0f);
    ASSERT_EQ(e.particleCount(), 1u);
    const Particle& p = e.particles()[0];
    // Half of the 2 s life takes the radius from 100 to 50, and the 90 degrees turned meanwhile
    // put the particle straight below the centre.
    EXPECT_NEAR(p.radius, 50, 1);
    EXPECT_NEAR(p.position.x, 0, 1.5);
    EXPECT_NEAR(p.position.y, -50, 1.5);
}

TEST(ParticleEmitter, SizeAndSpinGoFromStartToEnd) {
    ParticleConfig c = steadyConfig();
    c.maxParticles = 1;
    c.emissionRate = 1000;
    c.life = 2;
    c.startSpin = 0;
    c.endSpin = 180;
    ParticleEmitter e(c, 1);
    run(e, 1.0f);
    // Halfway through life the size is 10 + (2 - 10) / 2 = 6 and the spin 180 / 2 = 90.
    EXPECT_NEAR(e.particles()[0].size, 6, 0.1);
    EXPECT_NEAR(e.particles()[0].rotation, 90, 1);

    c.endSize = ParticleConfig::kSameAsStart;
    ParticleEmitter same(c, 1);
    run(same, 1.0f);
    EXPECT_FLOAT_EQ(same.particles()[0].size, 10);
}

} // namespace
