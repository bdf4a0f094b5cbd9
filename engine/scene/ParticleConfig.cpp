/*
 * Turns the key/value fields of a particle file into a ParticleConfig, or into nothing plus a
 * reason. fromFields() checks maxParticles, emitterType and the blend factors itself and returns
 * at the first bad one. Other numbers go through a FieldReader, which substitutes a fallback for a
 * bad value and remembers the first problem, so a single check after all the reads can reject the
 * file. The emission rate is derived last, from values already checked.
 */
#include "engine/scene/ParticleConfig.h"

#include "engine/base/CheckedNumber.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {
// More particles than this in one system is a damaged file, not a design.
constexpr double kMaxParticlesLimit = 20000;

// The OpenGL ES 2 blend factors: zero, one, the colour and alpha factors 0x300-0x308 and the constant ones.
bool isBlendFactor(double value) {
    // Fractions are refused, so 770 (0x302) passes and 770.5 does not. NaN fails each comparison
    // and is refused too. What passes therefore converts exactly to an unsigned integer.
    return value == 0 || value == 1 || (value >= 0x300 && value <= 0x308 && std::trunc(value) == value) ||
           (value >= 0x8001 && value <= 0x8004 && std::trunc(value) == value);
}

class FieldReader {
public:
    // Keeps a reference to the lookup, not a copy, so the lookup must outlive the reader.
    FieldReader(const ParticleConfig::NumberLookup& number) : number_(number) {}

    // Any value a float holds; NaN, infinities and larger values mark the file as damaged.
    float get(std::string_view key, float fallback = 0) {
        std::optional<double> v = number_(key);
        if (!v) return fallback;
        // The range is tested on the double because narrowing a value too large for a float, such
        // as 1e39, is undefined.
        if (!std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) {
            // Later problems don't overwrite the first. The fallback returned below only lets
            // reading go on, since a non-empty bad_ rejects the file in the end.
            if (bad_.empty())
                bad_ = std::isnan(*v) ? "not a number: " + std::string(key)
                                      : std::string(key) + " " + numberText(*v) + " is out of range";
            return fallback;
        }
        return static_cast<float>(*v);
    }
    // A choice among a few whole numbers, as written (truncated toward zero); nothing when it is no small integer.
    std::optional<int> choice(std::string_view key, int fallback) {
        std::optional<double> v = number_(key);
        if (!v) return fallback;
        // An unusable value gives nothing without being recorded in bad_, so the caller decides
        // whether that is an error.
        return toInteger<int>(*v);
    }
    Color4F color(const std::string& prefix, Color4F fallback) {
        // Each channel falls back on its own: a file with only startColorRed keeps the default
        // green, blue and alpha.
        return {get(prefix + "Red", fallback.r), get(prefix + "Green", fallback.g), get(prefix + "Blue", fallback.b),
                get(prefix + "Alpha", fallback.a)};
    }
    // The first field that made the file damaged, said as the problem; "" when none.
    const std::string& bad() const { return bad_; }

private:
    const ParticleConfig::NumberLookup& number_;
    std::string bad_;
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
    // Checked before the cast to int below, which drops fractions: 250.9 becomes 250, while 0.5 is
    // refused, so the count is at least 1.
    if (!std::isfinite(*maxParticles) || *maxParticles < 1 || *maxParticles > kMaxParticlesLimit) {
        setProblem(problem, "maxParticles out of range");
        return std::nullopt;
    }
    FieldReader f(number);
    ParticleConfig c;
    c.maxParticles = static_cast<int>(*maxParticles);
    c.duration = f.get("duration", kDurationInfinity);
    // Any negative duration, say -0.5, is folded into the one value that means endless.
    if (c.duration < 0) c.duration = kDurationInfinity;
    std::optional<int> emitterType = f.choice("emitterType", 0);
    // An empty optional differs from both 0 and 1, so an unusable emitterType is rejected here as
    // well.
    if (emitterType != 0 && emitterType != 1) {
        setProblem(problem, "unknown emitterType " + numberText(number("emitterType").value_or(0)));
        return std::nullopt;
    }
    c.mode = emitterType == 1 ? ParticleEmitterMode::Radius : ParticleEmitterMode::Gravity;
    // Any other position type is the default, free.
    std::optional<int> positionType = f.choice("positionType", 0);
    if (positionType == 1) c.positionType = ParticlePositionType::Relative;
    else if (positionType == 2) c.positionType = ParticlePositionType::Grouped;

    // A negative lifespan counts as 0, which also makes the emission rate 0 at the end.
    c.life = std::max(0.0f, f.get("particleLifespan"));
    c.lifeVar = f.get("particleLifespanVariance");
    c.angle = f.get("angle");
    c.angleVar = f.get("angleVariance");
    c.startSize = f.get("startParticleSize");
    c.startSizeVar = f.get("startParticleSizeVariance");
    // A missing end size becomes the keep-the-start marker, whereas a 0 written in the file stays
    // a real size of 0.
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

    // Gravity and radius fields are both read whatever the mode, so a damaged value in the unused
    // group still rejects the file.
    c.gravity.gravity = {f.get("gravityx"), f.get("gravityy")};
    c.gravity.speed = f.get("speed");
    c.gravity.speedVar = f.get("speedVariance");
    c.gravity.radialAccel = f.get("radialAcceleration");
    c.gravity.radialAccelVar = f.get("radialAccelVariance");
    c.gravity.tangentialAccel = f.get("tangentialAcceleration");
    c.gravity.tangentialAccelVar = f.get("tangentialAccelVariance");
    c.gravity.rotationIsDir = f.get("rotationIsDir") != 0;

    // The start radius comes from maxRadius and the end radius from minRadius; without minRadius
    // the start value is kept.
    c.radius.startRadius = f.get("maxRadius");
    c.radius.startRadiusVar = f.get("maxRadiusVariance");
    c.radius.endRadius = f.get("minRadius", kSameAsStart);
    c.radius.endRadiusVar = f.get("minRadiusVariance");
    c.radius.rotatePerSecond = f.get("rotatePerSecond");
    c.radius.rotatePerSecondVar = f.get("rotatePerSecondVariance");

    for (auto [key, factor] : {std::pair{"blendFuncSource", &c.blendSource},
                               std::pair{"blendFuncDestination", &c.blendDestination}}) {
        std::optional<double> v = number(key);
        // An absent key leaves the default from the struct, 1 for the source and 0x303 for the
        // destination.
        if (!v) continue;
        if (!isBlendFactor(*v)) {
            setProblem(problem, std::string(key) + " " + numberText(*v) + " is not an OpenGL blend factor");
            return std::nullopt;
        }
        *factor = static_cast<std::uint32_t>(*v);
    }

    // Must come after the last read through f, or a damaged field read later would slip by with
    // its fallback value.
    if (!f.bad().empty()) {
        setProblem(problem, f.bad());
        return std::nullopt;
    }
    // Missing texture entries are no error here; both strings may end up empty.
    c.textureFileName = text("textureFileName").value_or("");
    c.textureImageData = text("textureImageData").value_or("");
    // A file's own rate is ignored: the editors preview a steady state of maxParticles alive at once.
    c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0;
    return c;
}

} // namespace engine
