// Emission, lifetime, motion, space, play/stop/clear and determinism of particle systems.
#include "engine/fx/ParticleSystem.h"

#include "engine/core/AllocationCounter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::EngineFixture;

class ParticleSystemTest : public EngineFixture {
protected:
    ParticleSystem* Make(Vec3 at = {}) {
        SceneObject* go = Create("Fx");
        go->GetTransform().SetPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Playback starts when a test asks for it, and equal lifetime bounds take chance out of
        // when particles die.
        ps->playOnAwake = false;
        ps->lifetimeMin = ps->lifetimeMax = 1;
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsAndRateEmitOverTheCycle) {
    ParticleSystem* ps = Make();
    ps->duration = 1;
    ps->bursts = {{0, 10}, {0.5f, 5}};
    ps->rateOverTime = 20;
    // A life of 5 s outlasts the 1.5 s simulated here, so the live count equals the number
    // emitted.
    ps->lifetimeMin = ps->lifetimeMax = 5;
    ps->Play();
    Frames(15, 0.02);  // 0.3 s
    // The burst of 10 at time 0 plus 20 per second * 0.3 s = 6; the burst at 0.5 s is still to
    // come.
    EXPECT_EQ(ps->ParticleCount(), 10 + 6);
    Frames(60, 0.02);  // past the end
    // 75 frames make 1.5 s, but emission ends with the 1 s cycle: 15 from both bursts plus 20 from
    // the rate.
    EXPECT_EQ(ps->ParticleCount(), 10 + 5 + 20);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifeAndLoopsGoOn) {
    ParticleSystem* ps = Make();
    ps->duration = 0.5f;
    ps->looping = true;
    ps->bursts = {{0, 4}};
    ps->lifetimeMin = ps->lifetimeMax = 0.3f;
    ps->Play();
    Frames(10, 0.02);
    EXPECT_EQ(ps->ParticleCount(), 4);
    Frames(16, 0.02);  // past 0.5 s: the first four are gone, a new cycle began
    EXPECT_EQ(ps->ParticleCount(), 4);
    EXPECT_TRUE(ps->IsPlaying());
    ps->Stop();
    // 20 frames make 0.4 s, longer than the 0.3 s life, so whatever was alive at Stop has died.
    Frames(20, 0.02);
    EXPECT_FALSE(ps->IsAlive()) << "stopped: the live ones finish, no new ones";
}

TEST_F(ParticleSystemTest, ConeSpeedGravitySizeAndColour) {
    ParticleSystem* ps = Make({0, 10, 0});
    ps->bursts = {{0, 200}};
    ps->maxParticles = 200;
    ps->coneAngle = 30;
    ps->speedMin = 2;
    ps->speedMax = 4;
    ps->gravity = 1;
    ps->sizeStart = 1;
    ps->sizeEnd = 0;
    ps->sizeRandom = 0;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 0};
    ps->Play();
    // One short step, so gravity has hardly changed the launch velocity; the bounds of 1.9, 4.1
    // and 31 degrees leave room for that.
    Frames(1, 0.01);
    for (const Particle& p : ps->Particles()) {
        const float speed = p.velocity.Length();
        EXPECT_GE(speed, 1.9f);
        EXPECT_LE(speed, 4.1f);
        EXPECT_GE(p.velocity.y / speed, std::cos(31 * 3.14159f / 180)) << "inside the cone";
    }
    Frames(50, 0.01);  // half a life
    const Particle& p = ps->Particles().front();
    // 51 steps of 0.01 s at an acceleration of about 9.8 take some 5 off the upward speed. Even a
    // launch straight up at 4 ends near -1, below the bound of -0.5.
    EXPECT_LT(p.velocity.y, ps->speedMax - 4.5f) << "gravity pulls it down";
    // Size runs from 1 to 0 over a life of 1 s, so near 0.5 s it is about 0.5. sizeRandom is 0 so
    // that chance does not blur this.
    EXPECT_NEAR(ps->SizeOf(p), 0.5f, 0.02f);
    EXPECT_NEAR(ps->ColorOf(p).r, 0.5f, 0.02f);
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheEmitterWorldOnesStay) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        ParticleSystem* ps = Make({1, 0, 0});
        ps->simulationSpace = space;
        // The particle has no speed and no frame runs, so its place can change through the
        // emitter's move alone.
        ps->speedMin = ps->speedMax = 0;
        ps->Emit(1);
        ps->GetTransform().SetPosition({5, 0, 0});
        const Vec3 at = ps->WorldPosition(ps->Particles().front());
        EXPECT_FLOAT_EQ(at.x, space == ParticleSpace::World ? 1.f : 5.f);
        DestroyImmediate(ps->Owner());
    }
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    auto run = [this](uint32_t seed) {
        ParticleSystem* ps = Make();
        ps->seed = seed;
        ps->coneAngle = 90;
        ps->bursts = {{0, 20}};
        ps->rateOverTime = 30;
        ps->Play();
        Frames(20, 0.02);
        std::vector<Vec3> at;
        // Positions are copied out because the system is destroyed before they are compared.
        for (const Particle& p : ps->Particles()) at.push_back(p.position);
        DestroyImmediate(ps->Owner());
        return at;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(ParticleSystemTest, DisablingClearsAndPlayOnAwakeRestarts) {
    ParticleSystem* ps = Make();
    ps->playOnAwake = true;
    ps->bursts = {{0, 5}};
    // Switching the object off and on makes the new playOnAwake value take effect without a call
    // to Play.
    ps->Owner()->SetActive(false);
    ps->Owner()->SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Owner()->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(std::find(ParticleSystem::Enabled().begin(), ParticleSystem::Enabled().end(), ps) ==
                ParticleSystem::Enabled().end());
}

TEST_F(ParticleSystemTest, SimulatingAllocatesNothingOnceWarm) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 1000;
    ps->looping = true;
    ps->rateOverTime = 2000;
    ps->Play();
    // 2000 per second reaches the cap of 1000 in about 0.5 s, so one second of steps fills the
    // system before counting starts. The second loop also spans the 1 s life, so it covers
    // particles dying and being replaced.
    for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60);
    AllocationScope scope;
    for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(ps->ParticleCount(), 1000) << "capped";
}

}  // namespace
