#include "engine/scene/ParticleConfig.h"

#include <cmath>

namespace engine {

namespace {
// More particles than this in one system is a damaged file, not a design.
constexpr double kMaxParticlesLimit = 20000;

class FieldReader {
public:
    FieldReader(const ParticleConfig::NumberLookup& number) : number_(number) {}

    float get(std::string_view key, float fallback = 0) {
        std::optional<double> v = number_(key);
        if (!v) return fallback;
        if (!std::isfinite(*v)) {
            if (badKey_.empty()) badKey_ = std::string(key);
            return fallback;
        }
        return static_cast<float>(*v);
    }
    Color4F color(const std::string& prefix, Color4F fallback) {
        return {get(prefix + "Red", fallback.r), get(prefix + "Green", fallback.g), get(prefix + "Blue", fallback.b),
                get(prefix + "Alpha", fallback.a)};
    }
    const std::string& badKey() const { return badKey_; }

private:
    const ParticleConfig::NumberLookup& number_;
    std::string badKey_;
};

void setProblem(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
}
} // namespace

std::optional<ParticleConfig> ParticleConfig::fromFields(const NumberLookup& number, const TextLookup& text,
                                                         std::string* problem) {
    std::optional<double> maxParticles = number("maxParticles");
    if (!maxParticles) {
        setProblem(problem, "no maxParticles");
        return std::nullopt;
    }
    if (!std::isfinite(*maxParticles) || *maxParticles < 1 || *maxParticles > kMaxParticlesLimit) {
        setProblem(problem, "maxParticles out of range");
        return std::nullopt;
    }
    FieldReader f(number);
    ParticleConfig c;
    c.maxParticles = static_cast<int>(*maxParticles);
    c.duration = f.get("duration", kDurationInfinity);
    if (c.duration < 0) c.duration = kDurationInfinity;
    int emitterType = static_cast<int>(f.get("emitterType", 0));
    if (emitterType != 0 && emitterType != 1) {
        setProblem(problem, "unknown emitterType " + std::to_string(emitterType));
        return std::nullopt;
    }
    c.mode = emitterType == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    int positionType = static_cast<int>(f.get("positionType", 0));
    if (positionType == 1) c.positionType = ParticlePositionType::Relative;
    else if (positionType == 2) c.positionType = ParticlePositionType::Grouped;

    c.life = std::max(0.0f, f.get("particleLifespan"));
    c.lifeVar = f.get("particleLifespanVariance");
    c.angle = f.get("angle");
    c.angleVar = f.get("angleVariance");
    c.startSize = f.get("startParticleSize");
    c.startSizeVar = f.get("startParticleSizeVariance");
    c.endSize = f.get("finishParticleSize", kSameAsStart);
    c.endSizeVar = f.get("finishParticleSizeVariance");
    c.startSpin = f.get("rotationStart");
    c.startSpinVar = f.get("rotationStartVariance");
    c.endSpin = f.get("rotationEnd");
    c.endSpinVar = f.get("rotationEndVariance");
    c.startColor = f.color("startColor", {1, 1, 1, 1});
    c.startColorVar = f.color("startColorVariance", {0, 0, 0, 0});
    c.endColor = f.color("finishColor", {1, 1, 1, 1});
    c.endColorVar = f.color("finishColorVariance", {0, 0, 0, 0});
    c.sourcePosition = {f.get("sourcePositionx"), f.get("sourcePositiony")};
    c.positionVar = {f.get("sourcePositionVariancex"), f.get("sourcePositionVariancey")};

    c.gravity.gravity = {f.get("gravityx"), f.get("gravityy")};
    c.gravity.speed = f.get("speed");
    c.gravity.speedVar = f.get("speedVariance");
    c.gravity.radialAccel = f.get("radialAcceleration");
    c.gravity.radialAccelVar = f.get("radialAccelVariance");
    c.gravity.tangentialAccel = f.get("tangentialAcceleration");
    c.gravity.tangentialAccelVar = f.get("tangentialAccelVariance");
    c.gravity.rotationIsDir = f.get("rotationIsDir") != 0;

    c.radius.startRadius = f.get("maxRadius");
    c.radius.startRadiusVar = f.get("maxRadiusVariance");
    c.radius.endRadius = f.get("minRadius", kSameAsStart);
    c.radius.endRadiusVar = f.get("minRadiusVariance");
    c.radius.rotatePerSecond = f.get("rotatePerSecond");
    c.radius.rotatePerSecondVar = f.get("rotatePerSecondVariance");

    c.blendSource = static_cast<std::uint32_t>(f.get("blendFuncSource", 1));
    c.blendDestination = static_cast<std::uint32_t>(f.get("blendFuncDestination", 0x303));

    if (!f.badKey().empty()) {
        setProblem(problem, "not a number: " + f.badKey());
        return std::nullopt;
    }
    c.textureFileName = text("textureFileName").value_or("");
    c.textureImageData = text("textureImageData").value_or("");
    // A file's own rate is ignored: the editors preview a steady state of maxParticles alive at once.
    c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;
    return c;
}

} // namespace engine
