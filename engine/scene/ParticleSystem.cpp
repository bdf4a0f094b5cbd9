/*
 * Builds particle nodes from property list files, steps them each frame and turns their live
 * particles into textured quads. Creation resolves the path, skips files already known to be
 * damaged, reads the config, finds a picture and only then makes the node; a failure at any of
 * these steps gives null. After that the emitter holds the simulation: update feeds it the node's
 * present origin, and draw reads its particles back. The position type ties the two together,
 * since emitterStart and drawPositionOf must use the same space for a particle's stored start to
 * make sense.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleTextureData.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <new>
#include <set>

namespace engine {

namespace {
constexpr const char* kTag = "particles";
// 32u << 20 is 33,554,432 bytes (32 MiB), the size limit handed to the inflater for a picture
// stored as raw data.
constexpr std::size_t kMaxEmbeddedPictureBytes = 32u << 20;

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// Nothing means the key is absent, which is different from NaN, a value that is present but
// unreadable. Booleans count as 1 or 0.
std::optional<double> numberField(const PlistValue& dict, std::string_view key) {
    const PlistValue* v = dict.find(key);
    if (!v) return std::nullopt;
    if (v->type() == PlistValue::Type::Bool) return v->asBool() ? 1.0 : 0.0;
    // A string that is not a number reads as NaN, which the config rejects as damage.
    return v->asReal(std::nan(""));
}

// A value of another type is treated as if the key were absent.
std::optional<std::string> textField(const PlistValue& dict, std::string_view key) {
    const PlistValue* v = dict.find(key);
    if (!v || !v->isString()) return std::nullopt;
    return v->asString();
}

// The picture file's bytes embedded in the particle file (as base64 text, or as a <data> element).
std::optional<std::vector<std::uint8_t>> embeddedPicture(const PlistValue& dict, std::string& problem) {
    const PlistValue* v = dict.find("textureImageData");
    // Nothing with `problem` left empty means there is no embedded picture; nothing with `problem`
    // set means there is one but it is unusable. loadTexture picks its warning by that difference.
    if (!v) return std::nullopt;
    if (v->type() == PlistValue::Type::Data) {
        auto bytes = inflateIfCompressed(v->asData(), kMaxEmbeddedPictureBytes);
        if (!bytes) problem = "textureImageData does not inflate";
        return bytes;
    }
    if (!v->isString() || v->asString().empty()) return std::nullopt;
    return decodeParticleImageData(v->asString(), &problem);
}

// Tries the named file beside the particle file, then the same name through the search paths, then
// the embedded picture. The first file that exists decides the result: the embedded picture is not
// tried if loading it fails.
Texture2D* loadTexture(const PlistValue& dict, const ParticleConfig& config, const std::string& plistPath) {
    FileUtils& files = FileUtils::getInstance();
    if (!config.textureFileName.empty()) {
        std::string beside = folderOf(plistPath) + config.textureFileName;
        if (FileUtils::fileExistsAt(beside)) return TextureCache::getInstance().addImage(beside);
        if (files.isFileExist(config.textureFileName))
            return TextureCache::getInstance().addImage(config.textureFileName);
    }
    std::string problem;
    std::optional<std::vector<std::uint8_t>> bytes = embeddedPicture(dict, problem);
    if (!bytes) {
        if (problem.empty())
            problem = config.textureFileName.empty() ? "no picture (neither textureFileName nor textureImageData)"
                                                     : "texture not found: " + config.textureFileName;
        log::warn(kTag, plistPath + ": " + problem);
        return nullptr;
    }
    // The suffix keeps this cache entry apart from one keyed by the plain path, and systems made
    // from the same file share one texture.
    std::string key = plistPath + "#textureImageData";
    if (Texture2D* cached = TextureCache::getInstance().getTextureForKey(key)) return cached;
    Image* image = Image::create();
    if (!image || !image->initWithData(bytes->data(), bytes->size())) {
        log::warn(kTag, plistPath + ": the embedded picture cannot be decoded (PNG and JPEG are supported)");
        return nullptr;
    }
    return TextureCache::getInstance().addImage(image, key);
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
} // namespace

namespace {
// A file found damaged is not read and logged again at every burst (a bite makes one): it is remembered by its
// path, size and time of change, so the same file is refused quietly and a file written anew is read again.
std::string fileIdentity(const std::string& fullPath) {
    // With an error code these calls report failure through return values instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(fullPath, ec);
    const auto changed = std::filesystem::last_write_time(fullPath, ec);
    const long long nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(changed.time_since_epoch()).count();
    return fullPath + "|" + std::to_string(size) + "|" + std::to_string(nanoseconds);
}
std::set<std::string>& damagedFiles() {
    static std::set<std::string> files;
    return files;
}
} // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log::warn(kTag, "particle file not found: " + plistFile);
        return nullptr;
    }
    const std::string identity = fileIdentity(fullPath);
    if (damagedFiles().count(identity)) return nullptr; // said when it was first read
    ParticleSystem* system = createFromFile(fullPath);
    // Any null from createFromFile is remembered, including one caused by a missing picture.
    if (!system) damagedFiles().insert(identity);
    return system;
}

ParticleSystem* ParticleSystem::createFromFile(const std::string& fullPath) {
    std::optional<PlistValue> root = plist::readFile(fullPath);
    if (!root || !root->isDict()) {
        log::warn(kTag, "not a particle file (no property list dictionary): " + fullPath);
        return nullptr;
    }
    const PlistValue& dict = *root;
    std::string problem;
    std::optional<ParticleConfig> config = ParticleConfig::fromFields(
        [&](std::string_view key) { return numberField(dict, key); },
        [&](std::string_view key) { return textField(dict, key); }, &problem);
    if (!config) {
        log::warn(kTag, "damaged particle file " + fullPath + ": " + problem);
        return nullptr;
    }
    Texture2D* texture = loadTexture(dict, *config, fullPath);
    if (!texture) return nullptr;
    ParticleSystem* system = createWithConfig(*config, texture);
    if (system) system->sourceFile_ = fullPath;
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    return createInitialised(new (std::nothrow) ParticleSystem(),
                             [&](ParticleSystem& made) { return made.initWithConfig(config, texture); });
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (!Node::init()) return false;
    emitter_ = std::make_unique<ParticleEmitter>(config, Random::shared().next());
    // Each system takes a fresh seed from the shared generator, so two systems with the same
    // config do not move in step.
    blend_ = {static_cast<GLenum>(config.blendSource), static_cast<GLenum>(config.blendDestination)};
    // Must follow the blend assignment, because setTexture may replace the source factor just
    // stored.
    setTexture(texture);
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    texture_ = texture;
    // The engine's pictures are premultiplied: "source alpha" blending is then the same as "one".
    if (texture && texture->hasPremultipliedAlpha() && blend_.src == GL_SRC_ALPHA) blend_.src = GL_ONE;
}

void ParticleSystem::stopSystem() { emitter_->stop(); }
void ParticleSystem::resetSystem() { emitter_->reset(); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The emitter's origin in the space where particles are kept: world for Free, the parent for
// Relative. Grouped particles move with the node, so zero serves.
Vec2 ParticleSystem::emitterStart() const {
    switch (getPositionType()) {
    case ParticlePositionType::Free: return getNodeToWorldTransform().apply({0, 0});
    case ParticlePositionType::Relative: return position_;
    case ParticlePositionType::Grouped: break;
    }
    return {};
}

void ParticleSystem::update(float dt) {
    Node::update(dt);
    emitter_->update(dt, emitterStart());
    // All conditions are needed: an active emitter may have no particles yet, and a stopped one
    // may still have some playing out.
    if (autoRemoveOnFinish_ && !emitter_->isActive() && emitter_->particleCount() == 0 && parent_) {
        removeFromParentAndCleanup(true); // may be the last reference: nothing after this
    }
}

Vec2 ParticleSystem::drawPositionOf(const Particle& p) const {
    ParticlePositionType type = getPositionType();
    if (type == ParticlePositionType::Grouped) return p.position;
    // Undo how far the emitter moved since the particle left it, expressed in this node's axes.
    Vec2 moved = emitterStart() - p.start;
    AffineTransform toNode =
        type == ParticlePositionType::Free ? getWorldToNodeTransform() : getParentToNodeTransform();
    // Example for Free without rotation or scale: emitted at x = 100 with the node now at x = 130,
    // `moved` is 30, so a particle at offset 5 is drawn at -25, which is still 105 in the world.
    return p.position - toNode.applyToVector(moved);
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    if (!renderer || emitter_->particleCount() == 0) return;
    const bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    const float opacity = displayedOpacity_ / 255.0f;
    const Color3B& tint = displayedColor_;
    // Clearing keeps the vector's capacity, so later frames can reuse the storage.
    quads_.clear();
    quads_.reserve(emitter_->particleCount());
    for (const Particle& p : emitter_->particles()) {
        Vec2 centre = drawPositionOf(p);
        float half = p.size * 0.5f;
        // Clockwise spin: rotate the corner offsets by -rotation in the usual counter-clockwise sense.
        float r = degreesToRadians(p.rotation);
        float c = std::cos(r), s = std::sin(r);
        auto corner = [&](float x, float y) {
            // With a rotation of 90, c = 0 and s = 1, so the top right corner (h, h) goes to (h,
            // -h), a clockwise quarter turn.
            return transform.apply({centre.x + x * c + y * s, centre.y - x * s + y * c});
        };
        float a = std::clamp(p.color.a, 0.0f, 1.0f) * opacity;
        // Premultiplied pictures need the colour scaled by alpha too: white at alpha 0.5 becomes
        // 128 in all four channels, whereas otherwise the colour stays 255 and only alpha is 128.
        float k = premultiplied ? a : 1.0f;
        Color4B color{toByte(p.color.r * tint.r / 255.0f * k), toByte(p.color.g * tint.g / 255.0f * k),
                      toByte(p.color.b * tint.b / 255.0f * k), toByte(a)};
        Quad q;
        Vec2 bl = corner(-half, -half), br = corner(half, -half), tl = corner(-half, half), tr = corner(half, half);
        // The v coordinate is 1 at the bottom corners and 0 at the top, so the picture's first row
        // lands on the upper edge.
        q.bl = {bl.x, bl.y, 0, color, 0, 1};
        q.br = {br.x, br.y, 0, color, 1, 1};
        q.tl = {tl.x, tl.y, 0, color, 0, 0};
        q.tr = {tr.x, tr.y, 0, color, 1, 0};
        quads_.push_back(q);
    }
    Renderer::QuadState state;
    state.texture = texture_.get();
    state.blend = blend_;
    renderer->addQuads(state, quads_.data(), quads_.size());
}

} // namespace engine
