#pragma once
#include "engine/physics/ForceMode.h"
#include "engine/physics/components/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio_fx/EffectType.h"
#include "game/audio_fx/SoundType.h"

namespace engine {
class RigidBody;
class SceneObject;
class Transform;
struct Collision;
}  // namespace engine

/// Base of the droppable weapons. A weapon that touches a ragdoll limb hands the limb's body to
/// `OnCollisionImpact`; anything else it touches is left alone. The hit fields are the same for
/// every weapon, so they live here and each weapon reflects them with `ReflectWeapon`.
class Weapons : public engine::Component {
public:
    /// Strength of the kick given to the limb that is hit.
    int explosionForce = 10;
    /// Radius of the explosion the kick's fall-off is measured against.
    int explosionRadius = 10;
    /// Upward lift modifier of the explosion.
    int upwardForce = 0;
    engine::physics::ForceMode forceMode = engine::physics::ForceMode::Force;
    /// Effect template cloned on the limb that is hit, from the scene's pool (back in it after
    /// `kParticleSeconds`).
    engine::Ref<engine::SceneObject> explosionParticle;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    engine::Ref<engine::Collider> _collider;
    /// Sound played on a hit.
    SoundType hitSound = SoundType::ObstaclesHit;
    /// Pooled effect spawned on a hit; `Nill` for none.
    EffectType hitEffect = EffectType::Nill;

    /// Reacts to a hit on the limb `rb`.
    virtual void OnCollisionImpact(engine::RigidBody* rb);
    static constexpr float kParticleSeconds = 2.f;

    /// Takes the hit effect from the pool at `pos`'s position and rotation.
    virtual void SpawnParticle(engine::Transform* pos);
    /// Destroys `objectToDestroy` after `time` seconds.
    virtual void DestroyObject(engine::SceneObject* objectToDestroy, float time);

    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    Weapons() = default;
    /// The explosion-style kick on `rb`, centred on this weapon.
    void Kick(engine::RigidBody* rb);
    /// The sound and pooled effect of a hit at `at`.
    void HitFeedback(engine::Transform& at);

    template <class T>
    static void ReflectWeapon(engine::Reflector<T>& r) {
        r.Field("explosionForce", static_cast<int T::*>(&Weapons::explosionForce),
                engine::FieldCheck::Between(0, 1e6));
        r.Field("explosionRadius", static_cast<int T::*>(&Weapons::explosionRadius),
                engine::FieldCheck::Between(0, 1000));
        r.Field("upwardForce", static_cast<int T::*>(&Weapons::upwardForce),
                engine::FieldCheck::Between(0, 1e6));
        r.Field("forceMode", static_cast<engine::physics::ForceMode T::*>(&Weapons::forceMode));
        r.Field("explosionParticle",
                static_cast<engine::Ref<engine::SceneObject> T::*>(&Weapons::explosionParticle));
        r.Field("_meshRenderer",
                static_cast<engine::Ref<engine::MeshRenderer> T::*>(&Weapons::_meshRenderer));
        r.Field("_collider", static_cast<engine::Ref<engine::Collider> T::*>(&Weapons::_collider));
        r.Field("hitSound", static_cast<SoundType T::*>(&Weapons::hitSound));
        r.Field("hitEffect", static_cast<EffectType T::*>(&Weapons::hitEffect));
    }
};
