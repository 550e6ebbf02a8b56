#pragma once
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// The firework's fuse: a burning object (IgnitionPowder) entering it lights it; the flame runs
/// down the fuse and, at its end, the rocket fires. Burns once.
class AerialFireworkThread : public engine::Component {
    COMPONENT(AerialFireworkThread)
public:
    /// The flame, shown while the fuse burns.
    engine::Ref<engine::SceneObject> igniteFireParticle;
    /// The fuse that shortens as it burns.
    engine::Ref<engine::SceneObject> rocketMainThread;
    float timeToMoveThread = 1.5f;
    /// Local position of the fuse when burnt down.
    engine::Vec3 direction;

    static void Reflect(engine::Reflector<AerialFireworkThread>& r);

    /// Lights the fuse; later calls do nothing.
    void Ignite();
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool lit_ = false;
};
