// The impact feedback follows the impacts the impact sounds choose, through the real physics:
// dust where a limb lands (more for a harder landing), sparks off metal, a shake on a hard hit,
// and nothing at all while it is off (the basic look).
#include "game/impact_fx/ImpactFeedback.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/audio_fx/ImpactSounds.h"
#include "game/audio_fx/ImpactSurface.h"
#include "tests/game/audio_fx/AudioFixture.h"

namespace {

using namespace engine;

class ImpactFeedbackTest : public testing_support::AudioFixture {
protected:
    ImpactFeedback* feedback = nullptr;

    ImpactFeedbackTest() {
        MakeController();
        SceneObject* ground = Create("Ground");
        ground->SetTag("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
        Create("Impacts")->AddComponent<ImpactSounds>();
        feedback = Create("ImpactFeedback")->AddComponent<ImpactFeedback>();
        ImpactFeedback::SetOn(true);
    }
    ~ImpactFeedbackTest() override { ImpactFeedback::SetOn(false); }

    ParticleSystem* Emitter(const char* name) const {
        for (ParticleSystem* p : feedback->GetComponentsInChildren<ParticleSystem>())
            if (p->Owner()->Name() == name) return p;
        return nullptr;
    }

    // A limb-sized capsule lying flat, its underside `height` above the ground.
    SceneObject* Drop(float height, bool metal = false) {
        SceneObject* o = Create(metal ? "Blade" : "Limb");
        if (!metal) o->SetTag("Character");
        if (metal) o->AddComponent<ImpactSurface>();
        o->GetTransform().SetPosition({0, height + 0.06f, 0});
        o->GetTransform().SetRotation(Quat::Euler(0, 0, 90));
        o->AddComponent<CapsuleCollider>()->SetSize(0.06f, 0.42f);
        o->AddComponent<RigidBody>()->SetMass(metal ? 20.f : 5.3f);
        return o;
    }

    // Dust raised by dropping a limb from `height` (fresh emitter each time).
    int DustFrom(float height) {
        Emitter("Dust")->Clear();
        SceneObject* limb = Drop(height);
        int most = 0;
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            most = std::max(most, Emitter("Dust")->ParticleCount());
        }
        Destroy(limb);
        Frames(1);
        return most;
    }
};

TEST_F(ImpactFeedbackTest, ALandingRaisesDustAndAHarderOneRaisesMore) {
    ASSERT_NE(Emitter("Dust"), nullptr);
    const int soft = DustFrom(0.3f);
    const int hard = DustFrom(3.0f);
    EXPECT_GT(soft, 0);
    EXPECT_GT(hard, soft);
    EXPECT_EQ(Emitter("Sparks")->ParticleCount(), 0) << "no metal was hit";
}

TEST_F(ImpactFeedbackTest, MetalStrikesSparks) {
    Drop(2.0f, true);
    int most = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        most = std::max(most, Emitter("Sparks")->ParticleCount());
    }
    EXPECT_GT(most, 0);
}

TEST_F(ImpactFeedbackTest, OffItShowsNothingAndShakesNothing) {
    ImpactFeedback::SetOn(false);
    EXPECT_EQ(DustFrom(3.0f), 0);
    ImpactFeedback::Blast({0, 0, 0});
    EXPECT_EQ(feedback->ShakeNow(), 0);
    ImpactFeedback::SetOn(true);
    ImpactFeedback::Blast({0, 0, 0});
    EXPECT_GT(feedback->ShakeNow(), 0) << "a blast shakes while it is on";
}

}  // namespace
