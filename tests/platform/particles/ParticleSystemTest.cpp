// Particle systems: emission over time, motion, the pool, reproducibility with a
// seed, and one emitter drawn at a fixed moment.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/anim/AnimationClock.h"
#include "platform/demo/DemoArt.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/GpuTestSupport.h"
#include "platform/render/Renderer.h"
#include "support/TestPaths.h"

using namespace platform;

namespace {

// A still particle per emission slot: no speed, no variance, one second of life.
ParticleSettings still(int max = 10) {
    ParticleSettings s;
    s.maxParticles = max;
    // Births per second are pool size over life span, so with one second of life the rate equals
    // the pool size: 10 places give a birth every 0.1 s.
    s.lifespan = 1;
    // Equal start and finish sizes keep a particle 4 units wide for its whole life, so bounds and
    // hit tests do not depend on its age.
    s.startSize = s.finishSize = 4;
    return s;
}

// A lively emitter with variance in many parameters, so that a different random sequence shows.
// Its rate is 120 / 1.2 = 100 particles per second. The golden picture depends on these values.
ParticleSettings fountain() {
    ParticleSettings s;
    s.maxParticles = 120;
    s.sourceX = 64;
    s.sourceY = 80;
    s.sourceVarianceX = 6;
    s.speed = 70;
    s.speedVariance = 25;
    s.angle = 270;  // up: angles turn clockwise on screen
    s.angleVariance = 25;
    // Positive y points down the screen, so this pulls the upward jet back.
    s.gravityY = 60;
    s.lifespan = 1.2f;
    s.lifespanVariance = 0.3f;
    s.startSize = 14;
    s.startSizeVariance = 4;
    s.finishSize = 4;
    s.startColor = {1.0f, 0.85f, 0.3f, 1};
    s.startColorVariance = {0, 0.1f, 0.2f, 0};
    s.finishColor = {0.9f, 0.2f, 0.6f, 0.1f};
    s.rotationEnd = 180;
    s.blendFuncSource = 770;
    s.blendFuncDestination = 1;
    return s;
}

// The seed is set before the caller can start or populate, so the first particle already comes
// from the seeded sequence. Without a texture argument the system gets none, which the constructor
// accepts.
std::shared_ptr<ParticleSystem> seeded(const ParticleSettings& s, std::uint64_t seed, std::shared_ptr<Texture> t = {}) {
    auto ps = std::make_shared<ParticleSystem>(s, std::move(t));
    ps->setRandomSeed(seed);
    return ps;
}

}  // namespace

TEST(ParticleSystem, EmitsAtPoolOverLifeAndPlaysOutAfterATimedStart) {
    auto ps = seeded(still(10), 1);  // rate: 10 particles per second of life
    int completes = 0;
    ps->addEventListener(ParticleSystem::COMPLETE, [&](Event&) { ++completes; });
    EXPECT_EQ(ps->maxNumParticles(), 10);
    ps->start(0.5);
    EXPECT_TRUE(ps->isEmitting());
    // Five steps of 0.1 s at 10 per second make five particles and use up the emission time of 0.5
    // s.
    for (int i = 0; i < 5; ++i) ps->advanceTime(0.1);
    EXPECT_EQ(ps->numParticles(), 5);
    EXPECT_FALSE(ps->isEmitting());
    // At 0.9 s even the oldest particle has not lived its full second, so the five remain and
    // completion must wait.
    ps->advanceTime(0.4);
    EXPECT_EQ(ps->numParticles(), 5) << "no new particles after the emission time";
    EXPECT_EQ(completes, 0);
    // At 1.5 s the youngest, born no later than 0.5 s, has had its second. Completion is tied to
    // the last particle's death, not to the end of emission.
    ps->advanceTime(0.6);
    EXPECT_EQ(ps->numParticles(), 0);
    EXPECT_EQ(completes, 1);
    ps->advanceTime(1);
    EXPECT_EQ(completes, 1) << "once per emission";

    ps->start();  // endless: the pool stays full
    // Five seconds are five whole lifetimes, long enough for births and deaths to balance. A count
    // of 9 is allowed because a death and its replacement may fall on different sides of a step.
    for (int i = 0; i < 50; ++i) ps->advanceTime(0.1);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GE(ps->numParticles(), 9) << "one is born as the oldest dies";
    // With true the living particles go at once instead of playing out. Completion is counted
    // after one more step, and the tally of 2 shows that a cleared emission completes too.
    ps->stop(true);
    EXPECT_EQ(ps->numParticles(), 0);
    ps->advanceTime(0.1);
    EXPECT_EQ(completes, 2);

    // Zero is a real duration and not the endless emission that a call without an argument gives.
    ps->start(0);
    EXPECT_FALSE(ps->isEmitting()) << "a start for no time emits nothing";
}

TEST(ParticleSystem, StopLetsParticlesPlayOutAndAFullPoolDoesNotCatchUp) {
    auto ps = seeded(still(4), 2);
    ps->start();
    // At 4 per second, 10 s would owe 40 births. Those older than a second would already be dead,
    // so 3 or 4 remain, depending on how births fall at the edges.
    ps->advanceTime(10);  // one long step: only the particles young enough to live are made
    int living = ps->numParticles();
    EXPECT_GE(living, 3);
    EXPECT_LE(living, 4);
    ps->stop();
    EXPECT_EQ(ps->numParticles(), living);
    ps->advanceTime(1);
    EXPECT_EQ(ps->numParticles(), 0);
    ps->start();
    // A quarter second at 4 per second is one birth; births still owed from the long step would
    // push the count higher.
    ps->advanceTime(0.25);
    EXPECT_EQ(ps->numParticles(), 1) << "no backlog from the long step";
}

TEST(ParticleSystem, PopulateFillsOnlyTheFreePlaces) {
    auto ps = seeded(still(10), 3);
    ps->populate(8);
    EXPECT_EQ(ps->numParticles(), 8);
    ps->populate(8);
    EXPECT_EQ(ps->numParticles(), 10);
    EXPECT_FALSE(ps->isEmitting());
    // One second is the full life span, so all particles die in this step whatever age they were
    // given.
    ps->advanceTime(1);
    EXPECT_EQ(ps->numParticles(), 0) << "pre-filled particles are somewhere in their life";
    // The system is empty when its pool shrinks, and the request for 5 is then cut to the 3 places
    // there are.
    ps->setMaxNumParticles(3);
    ps->populate(5);
    EXPECT_EQ(ps->numParticles(), 3);
}

TEST(ParticleSystem, GravityAndRadialMotion) {
    ParticleSettings g = still(1);
    // One place over 10 s of life is a birth every 10 s, so a single particle is followed through
    // the whole measurement.
    g.lifespan = 10;
    g.gravityY = 100;
    auto ps = seeded(g, 4);
    ps->setEmitterPosition(50, 0);
    ps->populate(0);
    ps->start();
    // A tiny first step brings the particle into being near time zero; the hundred steps of 0.01 s
    // after it then measure almost exactly one second of fall.
    ps->advanceTime(0.001);
    for (int i = 0; i < 100; ++i) ps->advanceTime(0.01);
    // Bounds in the system's own space. With one particle of constant size, their centre is its
    // position.
    Rect b = ps->getBounds(ps.get());
    // About g t^2 / 2 = 50 after one second (stepwise integration runs a little ahead).
    EXPECT_NEAR(b.y + b.height / 2, 50, 1.5);
    EXPECT_NEAR(b.x + b.width / 2, 50, 1e-3);

    ParticleSettings r = still(1);
    r.emitterType = ParticleSettings::EmitterType::Radial;
    r.lifespan = 2;
    r.maxRadius = 40;
    r.minRadius = 0;
    r.angle = 0;
    r.rotatePerSecond = 90;
    auto radial = seeded(r, 5);
    radial->start();
    radial->advanceTime(0.5);  // rotation 45 degrees, radius 30 (40 shrinking to 0 in 2 s)
    // Stopping leaves the particle alive, so its bounds can still be measured.
    radial->stop();
    Rect rb = radial->getBounds(radial.get());
    float cx = rb.x + rb.width / 2, cy = rb.y + rb.height / 2;
    EXPECT_NEAR(std::hypot(cx, cy), 30, 0.5);
    EXPECT_NEAR(std::atan2(cy, cx) * 180 / 3.14159265, -135, 1);  // opposite the emission angle
}

TEST(ParticleSystem, SameSeedSameParticlesAnotherSeedOthers) {
    // Emits for 45 / 60 = 0.75 s and then pre-fills, so both ways of making particles draw on the
    // same random sequence.
    auto run = [](std::uint64_t seed) {
        auto ps = seeded(fountain(), seed);
        ps->start();
        for (int i = 0; i < 45; ++i) ps->advanceTime(1.0 / 60);
        ps->populate(10);
        return std::pair(ps->numParticles(), ps->getBounds(ps.get()));
    };
    auto [n1, b1] = run(42);
    auto [n2, b2] = run(42);
    auto [n3, b3] = run(43);
    EXPECT_EQ(n1, n2);
    // Exact equality, not a tolerance: the same seed and the same steps must repeat every draw in
    // the same order.
    EXPECT_EQ(b1.x, b2.x);
    EXPECT_EQ(b1.y, b2.y);
    EXPECT_EQ(b1.width, b2.width);
    EXPECT_EQ(b1.height, b2.height);
    // One difference is enough, since two seeds may agree in a single measure by chance.
    EXPECT_TRUE(b1.x != b3.x || b1.y != b3.y || b1.width != b3.width || n1 != n3);

    ParticleSystem::setDefaultRandomSeed(7);
    auto a = std::make_shared<ParticleSystem>(fountain(), nullptr);
    auto b = std::make_shared<ParticleSystem>(fountain(), nullptr);
    // Cleared before either system makes a particle, so the equal results show that both took the
    // seed when constructed and that each runs its own sequence. Clearing it also keeps later
    // tests from inheriting it.
    ParticleSystem::setDefaultRandomSeed(std::nullopt);
    a->populate(50);
    b->populate(50);
    EXPECT_EQ(a->getBounds(a.get()).x, b->getBounds(b.get()).x);
}

TEST(ParticleSystem, EmitterTweensOnAClockAndCodeConfiguration) {
    auto clock = std::make_shared<AnimationClock>();
    auto ps = seeded(fountain(), 6);
    EXPECT_FLOAT_EQ(ps->emitterX(), 64) << "the settings' source position is the first emission point";
    clock->add(ps);
    // The emitter position is tweened by property name, from the settings' (64, 80) to (200, 10),
    // while the same clock also steps the system.
    clock->tween(ps, 1.0)->animate("emitterX", 200).animate("emitterY", 10);
    ps->start();
    // Ten steps of 0.1 in floating point can add up to a hair under 1, which the float comparisons
    // below absorb.
    for (int i = 0; i < 10; ++i) clock->advanceTime(0.1);
    EXPECT_FLOAT_EQ(ps->emitterX(), 200);
    EXPECT_FLOAT_EQ(ps->emitterY(), 10);
    EXPECT_GT(ps->numParticles(), 0);

    // A copy: editing it changes nothing in the system until it is handed back.
    ParticleSettings s = ps->settings();
    s.maxParticles = 400;
    s.gravityY = -150;
    ps->setSettings(s);
    EXPECT_EQ(ps->maxNumParticles(), 400);
    EXPECT_FLOAT_EQ(ps->settings().gravityY, -150);
    EXPECT_TRUE(ps->isEmitting()) << "configuring does not stop the emission";
}

TEST(ParticleSystem, FromDocumentsAndDispose) {
    auto texture = demo::gradient(8, 8, 0xffffff, 0xffffff);
    std::string error;
    EXPECT_FALSE(ParticleSystem::fromText("<nope/>", texture, "par_bad", &error));
    EXPECT_NE(error.find("par_bad"), std::string::npos);
    // The document is fine, but the factory refuses a missing texture, although the constructor
    // takes one.
    EXPECT_FALSE(ParticleSystem::fromText("<particleEmitterConfig/>", nullptr, "par_notex", &error));
    EXPECT_NE(error.find("no texture"), std::string::npos);

    // Counted while the test still holds the texture. The reference is then moved into the system,
    // so disposal must bring the count down by one.
    long textures = Texture::liveCount();
    auto ps = ParticleSystem::fromText(
        "<particleEmitterConfig><maxParticles value=\"30\"/><speed value=\"5\"/></particleEmitterConfig>",
        std::move(texture), "par_ok", &error);
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->maxNumParticles(), 30);
    ps->start();
    ps->advanceTime(0.5);
    EXPECT_GT(ps->numParticles(), 0);
    ps->dispose();
    EXPECT_EQ(ps->numParticles(), 0);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(Texture::liveCount(), textures - 1) << "the system held the last reference";
    ps->start();
    ps->advanceTime(0.5);
    EXPECT_EQ(ps->numParticles(), 0) << "a disposed system stays empty";

    // A clock lets go of a disposed system: screens that come and go leave none behind.
    auto clock = std::make_shared<AnimationClock>();
    auto running = seeded(still(), 3);
    clock->add(running);
    running->start();
    clock->advanceTime(0.1);
    running->dispose();
    // Membership is checked after one more step, which gives the clock a chance to drop the
    // disposed system.
    clock->advanceTime(0.1);
    EXPECT_FALSE(clock->contains(running.get()));
    EXPECT_EQ(clock->size(), 0u);
}

TEST(ParticleSystem, TouchableLikeAnyDisplayObject) {
    auto ps = seeded(still(1), 8);
    ps->setEmitterPosition(20, 20);
    // The particle has no speed and stays on the emitter, covering about 18 to 22 both ways, so
    // (20, 20) lies well inside it.
    ps->populate(1);
    auto parent = std::make_shared<Sprite>();
    parent->addChild(ps);
    EXPECT_EQ(parent->hitTest({20, 20}), ps.get());
    ps->setTouchable(false);
    // With the system untouchable the hit finds nothing; it does not fall through to the parent.
    EXPECT_EQ(parent->hitTest({20, 20}), nullptr);
}

TEST(ParticleSystemGolden, OneEmitterAtAFixedMomentInOneDrawCall) {
    QF_REQUIRE_GPU();
    Renderer renderer;
    ASSERT_TRUE(renderer.valid());
    auto cells = demo::atlasCells(demo::spriteAtlas(0));
    auto ps = seeded(fountain(), 2026, cells[0]);
    ps->start();
    // One simulated second at 100 births per second, with lives of 0.9 to 1.5 s, leaves well over
    // 50 alive. Changing the seed, the step size or their number changes the picture.
    for (int i = 0; i < 60; ++i) ps->advanceTime(1.0 / 60);
    ASSERT_GT(ps->numParticles(), 50);
    auto root = std::make_shared<Sprite>();
    root->addChild(ps);
    auto image = renderer.renderToImage(*root, Matrix{}, 128, 96, 1, 0x182030);
    // Read straight after the render it concerns.
    EXPECT_EQ(renderer.drawCalls(), 1) << "all particles in one batch";
    EXPECT_TRUE(qftest::matchesGoldenFile(qftest::sourceDir() + "/platform/particles/golden/fountain.png",
                                          "particles_fountain", image));
}
