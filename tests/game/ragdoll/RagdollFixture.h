#pragma once
// A flat ground tagged "Ground", the humanoid prefab cloned onto it, and counters for the
// ragdoll events of the hub.
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Joints.h"
#include "engine/physics/components/RigidBody.h"
#include "game/core/EventManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "tests/support/EngineFixture.h"

namespace ragdoll_test {

/// Counts OnRagdollDie and OnRagdollJointBreak while it lives (the hub outlives every test).
class RagdollEventCounter {
public:
    RagdollEventCounter() {
        EventManager::OnRagdollDie.Subscribe(this, [this] { ++deaths; });
        EventManager::OnRagdollJointBreak.Subscribe(this, [this] { ++jointBreaks; });
    }
    ~RagdollEventCounter() {
        EventManager::OnRagdollDie.Unsubscribe(this);
        EventManager::OnRagdollJointBreak.Unsubscribe(this);
    }
    RagdollEventCounter(const RagdollEventCounter&) = delete;
    RagdollEventCounter& operator=(const RagdollEventCounter&) = delete;

    int deaths = 0;
    int jointBreaks = 0;
};

class RagdollFixture : public testing_support::EngineFixture {
protected:
    /// A 40 m square ground box whose top is at y = 0.
    engine::SceneObject* CreateGround() {
        auto* g = Create("Ground");
        g->SetTag("Ground");
        g->GetTransform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        return g;
    }

    /// A clone of the humanoid prefab with its feet at `at`.
    PlayerRagdoll* SpawnRagdoll(engine::Vec3 at = {}) {
        engine::SceneObject* prefab = engine::Resources::LoadPrefab("Ragdoll");
        if (!prefab) return nullptr;
        engine::SceneObject* clone = engine::Instantiate(prefab, at, engine::Quat::Identity());
        return clone->GetComponent<PlayerRagdoll>();
    }

    /// A limb by its path below the ragdoll's root ("Armature/Hips/Spine").
    static engine::SceneObject* Limb(const PlayerRagdoll& ragdoll, std::string_view path) {
        engine::Transform* t = ragdoll.GetTransform().Find(path);
        return t ? t->Owner() : nullptr;
    }
    static engine::SceneObject* Hips(const PlayerRagdoll& ragdoll) {
        return Limb(ragdoll, "Armature/Hips");
    }

    /// Joints of the ragdoll not broken yet.
    static int LiveJoints(const PlayerRagdoll& ragdoll) {
        int n = 0;
        for (const auto& j : ragdoll.confJoints) n += j ? 1 : 0;
        return n;
    }

    /// Frames of 1/60 s until `done` holds or `maxFrames` have run; true when it held.
    template <class F>
    bool FramesUntil(F&& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

}  // namespace ragdoll_test
