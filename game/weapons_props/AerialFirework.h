#pragma once
#include <vector>

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"

/// The aerial firework's rocket: when its fuse burns down it flies to `rocketDestination` and
/// bursts, blasting the ragdoll that rides it and showering confetti.
class AerialFirework : public engine::Component {
    COMPONENT(AerialFirework)
public:
    float timeToMoveRocket = 2;
    float rocketExplosionForce = 400;
    float rocketExplosionRadius = 5;
    /// Local position where the rocket bursts (also the confetti's world position).
    engine::Vec3 rocketDestination{-18.44f, 12.5f, 0};
    /// Template of the confetti effect.
    engine::Ref<engine::SceneObject> confitte;
    /// The camera that follows the rocket.
    engine::Ref<engine::VirtualCamera> virtualCam;
    /// The ragdoll riding the rocket.
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::MeshRenderer> meshRendrer;
    engine::Ref<engine::Collider> rocketCollider;
    /// The rider's bodies, collected when the firework starts.
    std::vector<engine::Ref<engine::RigidBody>> _playerRb;

    static void Reflect(engine::Reflector<AerialFirework>& r);

    void FireRocket();
    /// Stops every body of the rider.
    void StopPlayerMotion();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Burst();
};
