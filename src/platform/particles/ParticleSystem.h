#pragma once
// A particle emitter: a display object that an animation clock advances. Particles
// live in the system's own space (moving the emitter leaves a trail, moving the
// system moves them all), in a pool of maxNumParticles that is never reallocated
// while it runs, and all of them go out in one batch of textured quads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/display/DisplayObject.h"
#include "platform/particles/ParticleSettings.h"
#include "platform/render/CustomDrawable.h"
#include "platform/render/Texture.h"

namespace pugi {
class xml_document;
}

namespace platform {

class ParticleSystem : public DisplayObject, public CustomDrawable, public Animatable {
public:
    // Dispatched once after each emission, when it has ended (run out or stopped) and
    // its last particle has died.
    static inline const std::string COMPLETE = "complete";

    // `texture` may be null: the particles are then drawn as solid squares.
    ParticleSystem(ParticleSettings settings, std::shared_ptr<Texture> texture);
    ~ParticleSystem() override;

    // From a settings document and a texture; nullptr with the reason in `error` when the
    // document cannot be read or there is no texture. Never throws.
    static std::shared_ptr<ParticleSystem> fromXml(const pugi::xml_document* document, std::shared_ptr<Texture> texture,
                                                   std::string_view sourceName = {}, std::string* error = nullptr);
    static std::shared_ptr<ParticleSystem> fromText(std::string_view xml, std::shared_ptr<Texture> texture,
                                                    std::string_view sourceName = {}, std::string* error = nullptr);

    // Emits for `seconds` (0 or less: nothing), or without end until stop().
    void start(double seconds);
    void start();
    // Ends the emission; the living particles play out unless cleared.
    void stop(bool clearParticles = false);
    // Removes every living particle; the emission goes on if running.
    void clear();
    bool isEmitting() const;
    // Makes up to `count` particles exist at once, each somewhere in its life, as if
    // the emitter had been running (capped by the free places of the pool).
    void populate(int count);

    // The emission point in the system's space; tweenable as "emitterX" / "emitterY".
    float emitterX() const { return emitterX_; }
    float emitterY() const { return emitterY_; }
    void setEmitterX(float v) { emitterX_ = v; }
    void setEmitterY(float v) { emitterY_ = v; }
    void setEmitterPosition(float x, float y) { emitterX_ = x; emitterY_ = y; }

    // The pool size; changing it drops the particles beyond the new size.
    int maxNumParticles() const { return int(pool_.size()); }
    void setMaxNumParticles(int n);
    int numParticles() const { return numParticles_; }

    // Code configuration: applies to particles emitted from now on (maxParticles
    // resizes the pool, sourceX/Y move the emitter).
    const ParticleSettings& settings() const { return settings_; }
    void setSettings(const ParticleSettings& settings);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

    // Reproducible emission for tests: the same seed and steps give the same particles.
    void setRandomSeed(std::uint64_t seed);
    // Seed of every system made from now on (nullopt: a fresh seed per system).
    static void setDefaultRandomSeed(std::optional<std::uint64_t> seed);

    // Releases the texture and the particles; an advance afterwards does nothing.
    void dispose() override;

    void advanceTime(double seconds) override;
    // A disposed system is done: its clock drops it.
    bool isComplete() const override { return isDisposed(); }
    void draw(gpu::Painter& painter, const Matrix& toTarget, float alpha, gpu::Blend blend) const override;

    bool getProperty(std::string_view name, double& value) const override;
    bool setProperty(std::string_view name, double value) override;

protected:
    // What the living particles cover (empty without particles).
    Rect localBounds() const override;

private:
    struct Particle {
        float x, y, startX, startY;
        float velocityX, velocityY;
        float radialAccel, tangentialAccel;
        float emitRadius, emitRadiusDelta, emitRotation, emitRotationDelta;
        float rotation, rotationDelta;
        float size, sizeDelta;
        float r, g, b, a, dr, dg, db, da;
        float currentTime, totalTime;
    };
    void initParticle(Particle& p);
    void advanceParticle(Particle& p, float seconds);
    float random();                 // [0, 1)
    float randomSpread(float var);  // [-var, var)

    ParticleSettings settings_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> pool_;
    int numParticles_ = 0;
    float emitterX_ = 0, emitterY_ = 0;
    double emissionTime_ = 0;  // seconds of emission left; infinity without end
    double frameTime_ = 0;     // emission time not yet turned into particles
    bool completePending_ = false;
    std::uint64_t rng_ = 0;
    static inline std::optional<std::uint64_t> defaultSeed_;
    static inline std::uint64_t seedCounter_ = 0;
};

}  // namespace platform
