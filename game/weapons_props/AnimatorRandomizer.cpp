/*
 * Holds an animator still from Awake, then lets it run after a delay drawn once in Start from
 * minDelay to maxDelay.
 */
#include "game/weapons_props/AnimatorRandomizer.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"

REGISTER_COMPONENT(AnimatorRandomizer);

void AnimatorRandomizer::Reflect(engine::Reflector<AnimatorRandomizer>& r) {
    r.Field("minDelay", &AnimatorRandomizer::minDelay, engine::FieldCheck::Between(0, 3600));
    r.Field("maxDelay", &AnimatorRandomizer::maxDelay, engine::FieldCheck::Between(0, 3600));
}

void AnimatorRandomizer::Awake() {
    animator = GetComponent<engine::Animator>();
    // Disabled here and not in Start, so the animator is already stopped when the delay begins.
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
}

void AnimatorRandomizer::Start() {
    engine::Ref<engine::Animator> a = animator;
    // Captures the animator reference, not this, and checks it again because the object may be
    // destroyed during the wait.
    engine::Tweens::DelayedCall(engine::Random::Range(minDelay, maxDelay), [a] {
        if (engine::Animator* anim = a.Get()) anim->SetEnabled(true);
    });
}
