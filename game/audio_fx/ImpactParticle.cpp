/*
 * Switching the particle on also schedules its switch-off through Invoke; both steps skip an empty
 * particle reference.
 */
#include "game/audio_fx/ImpactParticle.h"

REGISTER_COMPONENT(ImpactParticle);

void ImpactParticle::ParticleEnabler() {
    if (engine::SceneObject* p = particle.Get()) p->SetActive(true);
    Invoke([this] { ParticleDisabler(); }, particleDisableTime);
}

void ImpactParticle::ParticleDisabler() {
    if (engine::SceneObject* p = particle.Get()) p->SetActive(false);
}
