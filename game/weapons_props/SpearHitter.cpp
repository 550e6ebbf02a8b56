/*
 * Turns contact with a ragdoll into one reported hit, then fixes the spear to the spine a moment
 * later. OnCollisionEnter sets calledOnce and schedules two delayed calls: ColliderChanger after
 * 0.15 s does the attaching, Enabler after 10 s clears the flag. Once spineAttached is set, Update
 * keeps the spear at the spine.
 */
#include "game/weapons_props/SpearHitter.h"

#include "engine/scene/Layers.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(SpearHitter);

void SpearHitter::Reflect(engine::Reflector<SpearHitter>& r) {
    r.Field("firstCollider", &SpearHitter::firstCollider);
    r.Field("secondCollider", &SpearHitter::secondCollider);
    r.Field("playerSpine", &SpearHitter::playerSpine);
    r.Field("spearHit", &SpearHitter::spearHit);
}

void SpearHitter::Start() {
    rb = GetComponent<engine::RigidBody>();
}

void SpearHitter::OnCollisionEnter(const engine::Collision& collision) {
    // While the flag is set further contacts are dropped, so a spear touching several limbs at
    // once still reports a single hit.
    if (calledOnce || !collision.gameObject) return;
    engine::Collider* first = firstCollider.Get();
    // A contact counts only while the first collider is enabled, and ColliderChanger turns that
    // one off.
    if (!first || !first->Enabled()) return;
    // The ragdoll's skin handler lives on its root, with the PlayerRagdoll.
    if (!collision.gameObject->GetComponentInParent<PlayerRagdoll>()) return;
    EventManager::DoOnSpearHit();
    calledOnce = true;
    spearHit.Invoke();
    Invoke([this] { ColliderChanger(); }, 0.15f);
    Invoke([this] { Enabler(); }, 10.f);
}

void SpearHitter::ColliderChanger() {
    if (auto* c = firstCollider.Get()) c->SetEnabled(false);
    if (auto* c = secondCollider.Get()) c->SetEnabled(true);
    if (engine::Transform* spine = playerSpine.Get()) {
        GetTransform().SetParent(spine, true);
        spineAttached = true;
    }
    Owner()->SetLayer(engine::Layers::IgnoreRaycast);
    if (engine::RigidBody* body = rb.Get()) body->SetConstraints(engine::physics::FreezeAll);
}

void SpearHitter::Update() {
    if (!spineAttached) return;
    // Only the position is copied from the spine; the rotation is not written here.
    if (engine::Transform* spine = playerSpine.Get()) GetTransform().SetPosition(spine->Position());
    if (auto* c = secondCollider.Get()) c->SetEnabled(false);
}
