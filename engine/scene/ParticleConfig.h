#pragma once
#include "engine/base/Color.h"
#include "engine/base/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ParticleEmitterMode { Gravity = 0, Radius = 1 };

// Where live particles are kept when the emitter moves:
// Free - in the world: they stay where they were emitted;
// Relative - in the emitter's parent: they follow the parent but not the emitter itself;
// Grouped - in the emitter: they move with it.
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

// Everything a particle file describes. Angles in degrees (the emission angle counter-clockwise from +x as particle
// editors show it, particle spin clockwise as the engine turns nodes), sizes in points, times in seconds, colours in
// [0, 1]. Each "...Var" is the variance: a value is drawn uniformly from [base - var, base + var].
struct ParticleConfig {
    static constexpr float kDurationInfinity = -1;
    static constexpr float kSameAsStart = -1; // an end size or end radius of -1 keeps the start value

    int maxParticles = 0;
    float duration = kDurationInfinity;
    float emissionRate = 0; // particles per second: maxParticles / life
    ParticleEmitterMode mode = ParticleEmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;

    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = kSameAsStart, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    Vec2 sourcePosition, positionVar;

    struct Gravity {
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false; // particles face their direction of flight
    } gravity;

    struct Radius {
        float startRadius = 0, startRadiusVar = 0;
        float endRadius = kSameAsStart, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
    } radius;

    // OpenGL blend factors as the file stores them (GL_ONE = 1, GL_SRC_ALPHA = 0x302, GL_ONE_MINUS_SRC_ALPHA = 0x303).
    std::uint32_t blendSource = 1;
    std::uint32_t blendDestination = 0x303;

    std::string textureFileName;
    std::string textureImageData; // base64 of a (usually gzip-compressed) picture file

    // Reads the fields of a particle file. `number` and `text` look a key up in the file's dictionary and give
    // nothing when it is absent. A file without "maxParticles", or with values that make no sense, gives nothing;
    // `problem` then says why.
    using NumberLookup = std::function<std::optional<double>(std::string_view key)>;
    using TextLookup = std::function<std::optional<std::string>(std::string_view key)>;
    static std::optional<ParticleConfig> fromFields(const NumberLookup& number, const TextLookup& text,
                                                    std::string* problem = nullptr);
};

} // namespace engine
