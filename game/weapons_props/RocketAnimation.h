#pragma once
#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
class Animator;
}
class PlayerRagdoll;

/// The rocket ride: the match lights it, it plays its launch animation, and the event at the
/// end of the clip blasts it free and kills its rider.
class RocketAnimation : public engine::Component {
    COMPONENT(RocketAnimation)
public:
    /// The ragdoll riding the rocket.
    engine::Ref<engine::Transform> Ragdoll;
    /// The rocket's own camera, dropped at launch.
    engine::Ref<engine::VirtualCamera> vcam;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<PlayerRagdoll> ragDoll;

    static void Reflect(engine::Reflector<RocketAnimation>& r);

    /// Launches: frees the body, drops the rocket's camera, plays "RocketAnimation".
    void PlayAnimation();
    /// Called by the launch clip's last event.
    void EndAnimation();

    void Start() override;

private:
    bool launched_ = false;
    bool ended_ = false;
};
