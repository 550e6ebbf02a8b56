/*
 * Counts the spear hits that EventManager reports while the component is enabled, and answers each
 * by setting up the level's characters and breaking the target ragdoll's joints.
 */
#include "game/weapons_props/SpearManager.h"

#include "engine/core/Log.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(SpearManager);

void SpearManager::Reflect(engine::Reflector<SpearManager>& r) {
    r.Field("PlayerRagdoll", &SpearManager::PlayerRagdoll);
}

void SpearManager::OnEnable() {
    EventManager::OnSpearHit.Subscribe(this, &SpearManager::OnSpearHit);
}
void SpearManager::OnDisable() {
    EventManager::OnSpearHit.Unsubscribe(this, &SpearManager::OnSpearHit);
}
void SpearManager::Start() {
    level = GetComponent<Level>();
}

void SpearManager::OnSpearHit() {
    ++i;
    engine::Log::Info(fmt::format("Spear Hit {}", i));
    Level* l = level.Get();
    // The forces are written on the first hit only, ahead of the CharactersSetup call below.
    if (i == 1 && l) {
        l->jointBreakForce = 500;
        l->collsionForce = 5000;
    }
    if (l) l->CharactersSetup();
    // The leading :: names the class, which the member of the same name hides here.
    if (::PlayerRagdoll* victim = PlayerRagdoll.Get()) victim->JointBroken();
}
