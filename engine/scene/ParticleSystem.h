#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/scene/ParticleEmitter.h"

#include <memory>
#include <string>

namespace engine {

// A particle effect from a particle file (the XML property list particle editors export). It emits while active,
// at maxParticles / lifespan per second, for the file's duration (-1: until stopped), and draws every live particle
// as one textured quad, all in one batch. Its random draws come from its own generator, seeded from the engine's
// shared one when created (or set with `setSeed`), so a seeded run repeats exactly. Particles move on the
// scheduler's updates while the node is on stage; logic-only runs simulate the same way and only skip drawing.
// The node's position places the emitter (the file's sourcePosition is not used; its variance is).
class ParticleSystem : public Node {
public:
    // A particle file by resource name or full path. Its picture is "textureFileName" beside the file (else through
    // the search paths), or else the picture embedded as "textureImageData". Null and a log line when the file is
    // missing or malformed, or no picture can be had; a file found so is refused quietly after that, until it is
    // written anew.
    static ParticleSystem* create(const std::string& plistFile);
    // A system made in code; `texture` may be null (plain squares).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);

    // Stops emitting; live particles play out. With auto-removal the node leaves its parent once the last is gone.
    void stopSystem();
    // Starts over: no particles, emitting again from time 0.
    void resetSystem();
    bool isActive() const { return emitter_->isActive(); }
    std::size_t getParticleCount() const { return emitter_->particleCount(); }
    bool isFull() const { return static_cast<int>(getParticleCount()) >= emitter_->config().maxParticles; }
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void setPositionType(ParticlePositionType type) { emitter_->config().positionType = type; }
    ParticlePositionType getPositionType() const { return emitter_->config().positionType; }
    void setDuration(float seconds) { emitter_->config().duration = seconds; }
    float getDuration() const { return emitter_->config().duration; }
    void setSeed(std::uint64_t seed) { emitter_->setSeed(seed); }
    const ParticleConfig& getConfig() const { return emitter_->config(); }
    const std::vector<Particle>& getParticles() const { return emitter_->particles(); }
    const std::string& getSourceFile() const { return sourceFile_; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The file's blend factors; with the engine's premultiplied pictures GL_SRC_ALPHA is drawn as GL_ONE.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // Where a particle is drawn, in this node's space (its position type applied).
    Vec2 drawPositionOf(const Particle& particle) const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    ParticleSystem() = default;
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

private:
    // `create` for a file found: read, checked and given its picture.
    static ParticleSystem* createFromFile(const std::string& fullPath);

    Vec2 emitterStart() const;

    std::unique_ptr<ParticleEmitter> emitter_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_;
    bool autoRemoveOnFinish_ = false;
    std::string sourceFile_;
    std::vector<Quad> quads_; // reused between frames
};

} // namespace engine
