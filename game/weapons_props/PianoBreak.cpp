/*
 * Throws a set of keys out of a piano shortly after a "Character" collider enters its trigger.
 * PianoBroken latches isBroken and starts the delay; SpawnKeys then makes one key per valid
 * position, gives it a random material and kicks it upwards.
 */
#include "game/weapons_props/PianoBreak.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

REGISTER_COMPONENT(PianoBreak);

void PianoBreak::Reflect(engine::Reflector<PianoBreak>& r) {
    r.Field("brokenKeysPosition", &PianoBreak::brokenKeysPosition);
    r.Field("brokenKeysMaterial", &PianoBreak::brokenKeysMaterial);
    r.Field("brokenPianoKeys", &PianoBreak::brokenPianoKeys);
    r.Field("brokenKeyForce", &PianoBreak::brokenKeyForce, engine::FieldCheck::Between(-1e6, 1e6));
    r.Field("brokenKeyDelayTime", &PianoBreak::brokenKeyDelayTime,
            engine::FieldCheck::Between(0, 3600));
}

void PianoBreak::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag("Character")) PianoBroken();
}

void PianoBreak::PianoBroken() {
    if (isBroken) return;
    isBroken = true;
    engine::Ref<PianoBreak> self = this;
    engine::Tweens::DelayedCall(brokenKeyDelayTime, [self] {
        // The piano may be destroyed during the delay, in which case no keys appear.
        if (PianoBreak* p = self.Get()) p->SpawnKeys();
    });
}

void PianoBreak::SpawnKeys() {
    engine::SceneObject* tpl = brokenPianoKeys.Get();
    if (!tpl) return;
    for (auto& ref : brokenKeysPosition) {
        engine::Transform* at = ref.Get();
        // An unset position costs only its own key; the others still fly.
        if (!at) continue;
        engine::SceneObject* key =
            engine::Instantiate(tpl, at->Position(), engine::Quat::Identity());
        if (!key) continue;
        index = engine::Random::Range(0, static_cast<int>(brokenKeysMaterial.size()));
        if (auto* mesh = key->GetComponentInChildren<engine::MeshRenderer>();
            mesh && !brokenKeysMaterial.empty()) {
            // Slot 0 must exist before it is assigned.
            if (mesh->materials.empty()) mesh->materials.emplace_back();
            mesh->materials[0] = brokenKeysMaterial[index];
        }
        if (index == 1) {
            engine::Vec3 s = key->GetTransform().LocalScale();
            // Subtracts a fixed amount instead of scaling, so a template 1 wide becomes 0.5 wide;
            // the template's x scale must stay above 0.5.
            s.x -= 0.5f;
            key->GetTransform().SetLocalScale(s);
        }
        if (auto* rb = key->GetComponent<engine::RigidBody>())
            rb->AddForce(engine::Vec3::Up() * brokenKeyForce, engine::ForceMode::Impulse);
    }
}
