#pragma once
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

/// A fire hydrant: a press on any hydrant (its own collider, not the cap's), or a ragdoll limb
/// running into one, blows its cap off into the air and starts the water stream. Acts once.
class Hydrant : public engine::Component {
    COMPONENT(Hydrant)
public:
    /// The cap, kinematic until thrown.
    engine::Ref<engine::RigidBody> cap;
    /// Shown until the hydrant bursts (the drip at the valve).
    engine::Ref<engine::SceneObject> InitParticle;
    /// Shown once it bursts.
    engine::Ref<engine::SceneObject> WaterStreamParticle;
    /// Upward impulse on the cap, newton-seconds.
    float rocketExplosionForce = 15;
    /// The main camera, taken when the hydrant starts.
    engine::Ref<engine::Camera> cam;
    bool isExploded = false;

    static void Reflect(engine::Reflector<Hydrant>& r);

    /// Throws the cap and starts the water; later calls do nothing.
    void Explode();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
