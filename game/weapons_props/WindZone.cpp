/*
 * Keeps a list of the rigid bodies whose colliders overlap the trigger and pushes them in each
 * physics step. Enter and exit events edit the list and FixedUpdate reads it, so the total push on
 * a body grows with the number of entries it holds.
 */
#include "game/weapons_props/WindZone.h"

#include <algorithm>

#include "engine/physics/components/Collider.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(WindZone);

void WindZone::Reflect(engine::Reflector<WindZone>& r) {
    r.Field("windDirection", &WindZone::windDirection);
    r.Field("windStrength", &WindZone::windStrength, engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("forceMode", &WindZone::forceMode);
}

void WindZone::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    if (auto* rb = other->GetComponent<engine::RigidBody>())
        RigidbodiesInWindZoneList.emplace_back(rb);
}

void WindZone::OnTriggerExit(engine::Collider* other) {
    if (!other) return;
    auto* rb = other->GetComponent<engine::RigidBody>();
    if (!rb) return;
    auto it = std::find_if(RigidbodiesInWindZoneList.begin(), RigidbodiesInWindZoneList.end(),
                           [rb](const engine::Ref<engine::RigidBody>& r) { return r.Get() == rb; });
    // Erases a single entry, so a body that entered with two colliders keeps one push per step
    // after the first of them leaves.
    if (it != RigidbodiesInWindZoneList.end()) RigidbodiesInWindZoneList.erase(it);
}

void WindZone::FixedUpdate() {
    for (auto& ref : RigidbodiesInWindZoneList)
        if (engine::RigidBody* rb = ref.Get())
            rb->AddForce(windDirection * windStrength, forceMode);
}
