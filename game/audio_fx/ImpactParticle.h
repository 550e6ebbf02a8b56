#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

/// Switches a prepared particle object on for `particleDisableTime` seconds (from editor events
/// and animation events).
class ImpactParticle : public engine::Component {
    COMPONENT(ImpactParticle)
public:
    engine::Ref<engine::SceneObject> particle;
    float particleDisableTime = 1;

    static void Reflect(engine::Reflector<ImpactParticle>& r) {
        r.Field("particle", &ImpactParticle::particle);
        r.Field("particleDisableTime", &ImpactParticle::particleDisableTime);
        r.Method("ParticleEnabler", &ImpactParticle::ParticleEnabler);
        r.Method("ParticleDisabler", &ImpactParticle::ParticleDisabler);
    }

    /// Activates `particle` and deactivates it `particleDisableTime` seconds of game time later.
    void ParticleEnabler();
    /// Deactivates `particle`.
    void ParticleDisabler();
};
