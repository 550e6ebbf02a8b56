#include "game/ragdoll/ForcePoser.h"

#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(ForcePoser);

void ForcePoser::Reflect(engine::Reflector<ForcePoser>& r) {
    r.Field("forces", &ForcePoser::forces);
}

void ForcePoser::Awake() {
    CacheComponents();
    lastGroundState = true;
}

// From here on the forces follow the grounding state; until the ragdoll first reads grounded
// they keep their authored state.
void ForcePoser::Start() {
    lastGroundState = false;
}

void ForcePoser::CacheComponents() {
    playerRagdoll = GetComponent<PlayerRagdoll>();
}

void ForcePoser::Update() {
    const PlayerRagdoll* ragdoll = playerRagdoll.Get();
    if (!ragdoll || ragdoll->isGrounded == lastGroundState) return;
    lastGroundState = ragdoll->isGrounded;
    UpdateForces();
}

void ForcePoser::UpdateForces() {
    for (const auto& f : forces)
        if (engine::ConstantForce* force = f.Get()) force->SetEnabled(lastGroundState);
}
