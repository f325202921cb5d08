/*
 * Simulates and draws a pool of particles whose first numParticles_ slots are the living ones.
 * start() sets how long to emit; each advanceTime() then ages the living, fills dead slots from
 * the end, and emits new particles at a rate that would fill the pool in one lifespan.
 * initParticle() draws the random start values and per-second changes, and advanceParticle()
 * applies them. COMPLETE is sent once, when a started emission has run out and the last particle
 * is gone. Drawing and bounds only read the pool.
 */
#include "platform/particles/ParticleSystem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/render/Painter.h"
#include "platform/util/Log.h"

namespace platform {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// Infinity passes the tests for a positive time, and advanceTime() does not count it down.
constexpr double kEndless = std::numeric_limits<double>::infinity();
// Sums of frame times drift by rounding; what is left below this is nothing.
constexpr double kTimeEpsilon = 1e-9;

// splitmix64: a small, fast generator whose stream is the same on every platform.
std::uint64_t nextRandom(std::uint64_t& state) {
    // The state moves on by a fixed step and the result is a scrambled copy of it, so equal states
    // give equal streams.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The blend factors of a document, as the premultiplied blends of the painter.
gpu::Blend blendOfFactors(int source, int destination) {
    // Only these exact pairs are recognised; any other falls back to Normal. ONE and SRC_ALPHA
    // count as the same source because draw() has already multiplied the colour by alpha. The
    // default pair 1 and 771 (0x303) gives Normal.
    constexpr int ZERO = 0, ONE = 1, ONE_MINUS_SRC_COLOR = 0x301, SRC_ALPHA = 0x302,
                  ONE_MINUS_SRC_ALPHA = 0x303, DST_COLOR = 0x306;
    bool sourceIsAlpha = source == ONE || source == SRC_ALPHA;
    if (sourceIsAlpha && destination == ONE) return gpu::Blend::Add;
    if (sourceIsAlpha && destination == ONE_MINUS_SRC_ALPHA) return gpu::Blend::Normal;
    if (source == DST_COLOR && (destination == ONE_MINUS_SRC_ALPHA || destination == ZERO)) return gpu::Blend::Multiply;
    if (source == ONE && destination == ONE_MINUS_SRC_COLOR) return gpu::Blend::Screen;
    if (source == ZERO && destination == ONE_MINUS_SRC_ALPHA) return gpu::Blend::Erase;
    return gpu::Blend::Normal;
}

}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings, std::shared_ptr<Texture> texture)
    : texture_(std::move(texture)) {
    // A default seed makes a new system's stream repeatable. Otherwise the clock is mixed with a
    // counter, so systems created within one clock tick still get different seeds.
    if (defaultSeed_) {
        setRandomSeed(*defaultSeed_);
    } else {
        auto now = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        setRandomSeed(now ^ (++seedCounter_ * 0x9e3779b97f4a7c15ull));
    }
    setSettings(settings);
}

ParticleSystem::~ParticleSystem() = default;

std::shared_ptr<ParticleSystem> ParticleSystem::fromXml(const pugi::xml_document* document,
                                                        std::shared_ptr<Texture> texture, std::string_view sourceName,
                                                        std::string* error) {
    std::optional<ParticleSettings> s = ParticleSettings::fromXml(document, sourceName, error);
    if (!s) return nullptr;
    // A missing texture is refused only here and in fromText(); the constructor accepts null, and
    // draw() then paints plain squares. When the settings fail, the error text has already been
    // written.
    if (!texture) {
        if (error) *error = std::string(sourceName.empty() ? "particle system" : sourceName) + ": no texture";
        return nullptr;
    }
    return std::make_shared<ParticleSystem>(*s, std::move(texture));
}

std::shared_ptr<ParticleSystem> ParticleSystem::fromText(std::string_view xml, std::shared_ptr<Texture> texture,
                                                         std::string_view sourceName, std::string* error) {
    std::optional<ParticleSettings> s = ParticleSettings::fromText(xml, sourceName, error);
    if (!s) return nullptr;
    if (!texture) {
        if (error) *error = std::string(sourceName.empty() ? "particle system" : sourceName) + ": no texture";
        return nullptr;
    }
    return std::make_shared<ParticleSystem>(*s, std::move(texture));
}

// Moves the emitter back to the source position, dropping any position set since. Living particles
// stay and keep their own speeds and colour changes, but follow the new gravity and emitter type
// from the next step.
void ParticleSystem::setSettings(const ParticleSettings& settings) {
    settings_ = settings;
    settings_.maxParticles = std::max(0, settings_.maxParticles);
    emitterX_ = settings_.sourceX;
    emitterY_ = settings_.sourceY;
    setMaxNumParticles(settings_.maxParticles);
}

// Shrinking the pool drops the living particles in the last slots; growing it keeps them all. The
// size also sets the emission rate in advanceTime(), so doubling it doubles the particles per
// second.
void ParticleSystem::setMaxNumParticles(int n) {
    n = std::max(0, n);
    settings_.maxParticles = n;
    pool_.resize(std::size_t(n));
    numParticles_ = std::min(numParticles_, n);
}

void ParticleSystem::setRandomSeed(std::uint64_t seed) { rng_ = seed; }

void ParticleSystem::setDefaultRandomSeed(std::optional<std::uint64_t> seed) { defaultSeed_ = seed; }

// The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and never
// reaches 1.
float ParticleSystem::random() { return float(nextRandom(rng_) >> 40) * (1.0f / 16777216.0f); }

// Gives a value from -var up to, but not including, var: with var 10, a draw of 0.75 gives 5. A
// zero var takes no number from the stream, so making a variance nonzero shifts all later draws of
// a seeded run.
float ParticleSystem::randomSpread(float var) { return var == 0 ? 0 : var * (random() * 2 - 1); }

void ParticleSystem::start(double seconds) {
    if (isDisposed()) return;
    // Written as a negation so that NaN is refused along with zero and negative times. A valid
    // call replaces the emission time that was left and keeps the living particles.
    if (!(seconds > 0)) return;
    emissionTime_ = seconds;
    completePending_ = true;
}

void ParticleSystem::start() { start(kEndless); }

void ParticleSystem::stop(bool clearParticles) {
    // completePending_ stays set, so after a stop COMPLETE still comes from the advanceTime() call
    // that finds the pool empty.
    emissionTime_ = 0;
    frameTime_ = 0;
    if (clearParticles) clear();
}

// Lowering the count is enough, since slots beyond it are not read before initParticle() fills
// them again.
void ParticleSystem::clear() { numParticles_ = 0; }

bool ParticleSystem::isEmitting() const { return emissionTime_ > 0; }

void ParticleSystem::populate(int count) {
    if (isDisposed()) return;
    // The count is cut to the free slots, which keeps the index below inside the pool; a negative
    // count adds nothing.
    count = std::min(count, maxNumParticles() - numParticles_);
    for (int i = 0; i < count; ++i) {
        Particle& p = pool_[std::size_t(numParticles_)];
        initParticle(p);
        // A particle without a life does not take up its slot, so the next round reuses it and
        // fewer than count may be added.
        if (p.totalTime <= 0) continue;
        // The random age spreads the particles over their lives, as if emission had been running
        // for a while.
        advanceParticle(p, random() * p.totalTime);
        if (p.currentTime < p.totalTime) ++numParticles_;
    }
}

void ParticleSystem::initParticle(Particle& p) {
    const ParticleSettings& s = settings_;
    float life = s.lifespan + randomSpread(s.lifespanVariance);
    p.currentTime = 0;
    p.totalTime = life > 0 ? life : 0;
    // The rates below divide by totalTime, so a particle without a life stops here with its other
    // fields unset. Callers must test totalTime before using it.
    if (p.totalTime <= 0) return;

    p.x = emitterX_ + randomSpread(s.sourceVarianceX);
    p.y = emitterY_ + randomSpread(s.sourceVarianceY);
    // The start point is the emitter without the random spread; the radial and tangential pulls
    // are measured from it even if the emitter moves later.
    p.startX = emitterX_;
    p.startY = emitterY_;

    // One angle serves both emitter types, as the flight direction and as the place on the circle.
    // The fields of both are filled, since the type may change while the particle lives. The order
    // of the random draws is part of what a seed reproduces.
    float angle = (s.angle + randomSpread(s.angleVariance)) * kDegToRad;
    float speed = s.speed + randomSpread(s.speedVariance);
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);

    p.emitRadius = s.maxRadius + randomSpread(s.maxRadiusVariance);
    // The radius reaches minRadius just as the life ends: from 100 to 0 in 2 seconds is -50 per
    // second. Size, colour and rotation get their rates the same way.
    p.emitRadiusDelta = (s.minRadius - p.emitRadius) / p.totalTime;
    p.emitRotation = angle;
    p.emitRotationDelta = (s.rotatePerSecond + randomSpread(s.rotatePerSecondVariance)) * kDegToRad;
    p.radialAccel = s.radialAcceleration + randomSpread(s.radialAccelVariance);
    p.tangentialAccel = s.tangentialAcceleration + randomSpread(s.tangentialAccelVariance);

    // The floor of 0.1 keeps a large variance from giving a zero or negative size.
    float startSize = std::max(0.1f, s.startSize + randomSpread(s.startSizeVariance));
    float endSize = std::max(0.1f, s.finishSize + randomSpread(s.finishSizeVariance));
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) / p.totalTime;

    // Both end colours are clamped before the rates are taken, so the fade runs between valid
    // values: a base of 0.9 with a spread of +0.3 starts at 1, not 1.2.
    auto pick = [&](float base, float var) { return clamp01(base + randomSpread(var)); };
    float r0 = pick(s.startColor.red, s.startColorVariance.red);
    float g0 = pick(s.startColor.green, s.startColorVariance.green);
    float b0 = pick(s.startColor.blue, s.startColorVariance.blue);
    float a0 = pick(s.startColor.alpha, s.startColorVariance.alpha);
    float r1 = pick(s.finishColor.red, s.finishColorVariance.red);
    float g1 = pick(s.finishColor.green, s.finishColorVariance.green);
    float b1 = pick(s.finishColor.blue, s.finishColorVariance.blue);
    float a1 = pick(s.finishColor.alpha, s.finishColorVariance.alpha);
    p.r = r0, p.g = g0, p.b = b0, p.a = a0;
    p.dr = (r1 - r0) / p.totalTime;
    p.dg = (g1 - g0) / p.totalTime;
    p.db = (b1 - b0) / p.totalTime;
    p.da = (a1 - a0) / p.totalTime;

    float rot0 = (s.rotationStart + randomSpread(s.rotationStartVariance)) * kDegToRad;
    float rot1 = (s.rotationEnd + randomSpread(s.rotationEndVariance)) * kDegToRad;
    p.rotation = rot0;
    p.rotationDelta = (rot1 - rot0) / p.totalTime;
}

void ParticleSystem::advanceParticle(Particle& p, float seconds) {
    // The step is cut to the life that is left, so no value runs past its end: at 0.75 of a 1
    // second life, a step of 0.5 advances only 0.25. With nothing left, the particle is marked
    // dead.
    float dt = std::min(seconds, p.totalTime - p.currentTime);
    if (dt <= 0) {
        p.currentTime = p.totalTime;
        return;
    }
    p.currentTime += dt;

    if (settings_.emitterType == ParticleSettings::EmitterType::Radial) {
        // Radial particles circle the emitter where it is now.
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        // The offset is subtracted, so rotation 0 with radius 100 puts the particle 100 to the
        // left of the emitter. This replaces the position that initParticle() chose.
        p.x = emitterX_ - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY_ - std::sin(p.emitRotation) * p.emitRadius;
    } else {
        float dx = p.x - p.startX, dy = p.y - p.startY;
        float dist = std::sqrt(dx * dx + dy * dy);
        // Avoids a division by zero at the start point. There dx and dy are 0, so the direction is
        // 0 and only gravity pulls.
        if (dist < 0.01f) dist = 0.01f;
        float radialX = dx / dist, radialY = dy / dist;
        // Tangential: the radial direction turned a quarter.
        float tangentialX = -radialY * p.tangentialAccel;
        float tangentialY = radialX * p.tangentialAccel;
        radialX *= p.radialAccel;
        radialY *= p.radialAccel;
        // Velocity changes before position, so gravity already moves the particle in the same
        // step: from rest, a pull of 100 over 0.1 s gives velocity 10 and a move of 1.
        p.velocityX += dt * (settings_.gravityX + radialX + tangentialX);
        p.velocityY += dt * (settings_.gravityY + radialY + tangentialY);
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }

    p.size += p.sizeDelta * dt;
    p.rotation += p.rotationDelta * dt;
    p.r += p.dr * dt;
    p.g += p.dg * dt;
    p.b += p.db * dt;
    p.a += p.da * dt;
}

void ParticleSystem::advanceTime(double seconds) {
    if (isDisposed() || !(seconds > 0)) return;
    auto dt = float(seconds);

    // Living particles; the dead give their place to the last living one.
    for (int i = 0; i < numParticles_;) {
        Particle& p = pool_[std::size_t(i)];
        advanceParticle(p, dt);
        if (p.currentTime >= p.totalTime) {
            // The index stays where it is, so the particle moved into this slot gets its own step
            // next. The living slots remain contiguous, but their drawing order changes.
            if (i != numParticles_ - 1) p = pool_[std::size_t(numParticles_ - 1)];
            --numParticles_;
        } else {
            ++i;
        }
    }

    // New particles, each advanced by the part of the step it has lived.
    if (emissionTime_ > 0) {
        int capacity = maxNumParticles();
        // 100 particles with a lifespan of 2 give 50 per second. Without a positive lifespan the
        // rate is one full pool per second, which avoids dividing by zero.
        double rate = settings_.lifespan > 0 ? capacity / double(settings_.lifespan) : double(capacity);
        if (rate > 0) {
            double between = 1.0 / rate;
            // frameTime_ is the age of the next particle due, and it carries over between calls.
            // With 0.02 between particles and 0.05 gathered, three appear with ages 0.05, 0.03 and
            // 0.01; the remaining -0.01 means the next is due 0.01 s later.
            frameTime_ += seconds;
            // Particles older than the longest life would die at once: skip them whole.
            double longest = double(settings_.lifespan) + std::fabs(double(settings_.lifespanVariance));
            // Whole intervals are removed, which keeps the rhythm: with longest 1, an interval of
            // 0.25 and 5.1 gathered, 16 intervals go and 1.1 is left. This bounds the loop below
            // after a long pause.
            if (frameTime_ > longest + between) frameTime_ -= std::floor((frameTime_ - longest) / between) * between;
            while (frameTime_ > kTimeEpsilon && numParticles_ < capacity) {
                Particle& p = pool_[std::size_t(numParticles_)];
                initParticle(p);
                // A particle that is dead on arrival leaves its slot free, but still uses up its
                // interval.
                if (p.totalTime > 0) {
                    advanceParticle(p, float(frameTime_));
                    if (p.currentTime < p.totalTime) ++numParticles_;
                }
                frameTime_ -= between;
            }
            // A full pool skips what it could not emit, rather than catching up later.
            if (frameTime_ > kTimeEpsilon) frameTime_ -= std::ceil(frameTime_ / between) * between;
        }
        // Rounding can leave a trace of time: ten steps of 0.1 taken from 1.0 leave about 1e-16.
        // Setting that to zero ends the emission in this step, not one later.
        if (emissionTime_ != kEndless) {
            emissionTime_ -= seconds;
            if (emissionTime_ < kTimeEpsilon) emissionTime_ = 0;
        }
    }

    // The flag is cleared before the dispatch, so a listener that calls start() again sets it for
    // the new run and gets another COMPLETE.
    if (completePending_ && emissionTime_ <= 0 && numParticles_ == 0) {
        completePending_ = false;
        dispatchEventWith(COMPLETE);
    }
}

void ParticleSystem::draw(gpu::Painter& painter, const Matrix& toTarget, float alpha, gpu::Blend blend) const {
    if (numParticles_ == 0 || isDisposed()) return;
    // The document's blend factors count only while the object's own mode is Auto; otherwise the
    // blend handed in is used.
    gpu::Blend mode = blendMode() == BlendMode::Auto
                          ? blendOfFactors(settings_.blendFuncSource, settings_.blendFuncDestination)
                          : blend;
    Texture* tex = texture_.get();
    gpu::UvRect uv = tex ? gpu::Painter::uvOf(*tex) : gpu::UvRect{};
    // The texture's frame is centred on the particle and scaled to its size.
    float frameW = 1, frameH = 1;
    Rect local{-0.5f, -0.5f, 1, 1};
    if (tex) {
        Rect region = tex->regionInRoot();
        frameW = tex->width() > 0 ? tex->width() : 1;
        frameH = tex->height() > 0 ? tex->height() : 1;
        float ox = 0, oy = 0;
        // A frame's offset places the trimmed region inside the full image. With a frame 64 wide,
        // x of -10 and a region 40 wide, the quad runs from -22 to 18, so the particle turns about
        // the middle of the frame, not of the region.
        if (const auto& f = tex->frame()) ox = -f->x, oy = -f->y;
        local = {ox - frameW / 2, oy - frameH / 2, region.width, region.height};
    }
    const gpu::Affine base{toTarget.a, toTarget.b, toTarget.c, toTarget.d, toTarget.tx, toTarget.ty};
    for (int i = 0; i < numParticles_; ++i) {
        const Particle& p = pool_[std::size_t(i)];
        float a = clamp01(p.a) * alpha;
        if (a <= 0 || p.size <= 0) continue;
        // The size is the drawn width, and the height follows in proportion: size 16 on a 64 by 32
        // frame gives scale 0.25 and a height of 8.
        float scale = p.size / frameW;
        float cs = std::cos(p.rotation) * scale, sn = std::sin(p.rotation) * scale;
        // The particle's own scale, turn and move apply first, then the system's transform.
        gpu::Affine m = base * gpu::Affine{cs, sn, -sn, cs, p.x, p.y};
        // The colour is premultiplied, as the blends expect: red 1 at alpha 0.5 is passed as 0.5.
        gpu::Rgba color{clamp01(p.r) * a, clamp01(p.g) * a, clamp01(p.b) * a, a};
        painter.quad(m, local, uv, tex, color, mode);
    }
}

Rect ParticleSystem::localBounds() const {
    if (numParticles_ == 0) return {};
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    // The height to width ratio turns size, which is a width, into the quad's diagonal. A size of
    // 16 with a square texture gives a radius of about 11.3, enough for any rotation.
    float aspect = texture_ && texture_->width() > 0 ? texture_->height() / texture_->width() : 1;
    for (int i = 0; i < numParticles_; ++i) {
        const Particle& p = pool_[std::size_t(i)];
        // The bounding circle of the turned quad.
        float half = std::max(0.f, p.size) * 0.5f * std::sqrt(1 + aspect * aspect);
        minX = std::min(minX, p.x - half);
        minY = std::min(minY, p.y - half);
        maxX = std::max(maxX, p.x + half);
        maxY = std::max(maxY, p.y + half);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Clearing the counters first leaves nothing to draw or complete, so no COMPLETE follows. The
// pool's memory and this object's hold on the texture are released before the base class finishes.
void ParticleSystem::dispose() {
    numParticles_ = 0;
    emissionTime_ = 0;
    completePending_ = false;
    pool_.clear();
    pool_.shrink_to_fit();
    texture_.reset();
    DisplayObject::dispose();
}

bool ParticleSystem::getProperty(std::string_view name, double& value) const {
    // The comma expression stores the value and yields true. Other names are passed on to the base
    // class.
    if (name == "emitterX") return value = emitterX_, true;
    if (name == "emitterY") return value = emitterY_, true;
    return DisplayObject::getProperty(name, value);
}

bool ParticleSystem::setProperty(std::string_view name, double value) {
    // In a Radial system the living particles move along with the emitter; in a Gravity system
    // only new ones start from the new place.
    if (name == "emitterX") return emitterX_ = float(value), true;
    if (name == "emitterY") return emitterY_ = float(value), true;
    return DisplayObject::setProperty(name, value);
}

}  // namespace platform
