/*
 * Reports health changes as an event and eases the slider to the new ratio, and turns running out
 * of health into the ragdoll's death. While enabled it also listens for a test value from the
 * event hub. Die raises its own event first, then hides the bar's canvas, then kills the ragdoll
 * through JointBroken and slackens its joints.
 */
#include "game/ragdoll/HealthController.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/core/EventManager.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(HealthController);

namespace {
// Seconds the bar takes to catch up with a health change.
constexpr float kBarTweenSeconds = 0.25f;
}  // namespace

void HealthController::Reflect(engine::Reflector<HealthController>& r) {
    ReflectBase(r);
    r.Field("imgHealthBar", &HealthController::imgHealthBar);
}

void HealthController::Awake() {
    playerRagdoll = GetComponent<PlayerRagdoll>();
}

void HealthController::OnEnable() {
    EventManager::OnTestHealthChange.Subscribe(this, &HealthController::TestHealthChange);
}

void HealthController::OnDisable() {
    EventManager::OnTestHealthChange.Unsubscribe(this, &HealthController::TestHealthChange);
}

void HealthController::TestHealthChange(float health) {
    // Both values become equal, so any positive health, 40 for example, sends the bar to full (40
    // / 40 = 1).
    currentHealth = maxHealth = health;
    HealthChanged();
}

void HealthController::HealthChanged() {
    OnHealthChanged.Raise(currentHealth, maxHealth);
    engine::Slider* bar = imgHealthBar.Get();
    if (!bar) return;
    // The tween's callbacks run after this method has returned, so they hold a Ref and test it
    // each time in case the slider has gone.
    engine::Ref<engine::Slider> ref(bar);
    // A zero maximum (a debug value) empties the bar instead of filling it with NaN.
    engine::Tweens::To([ref] { return ref ? ref->Value() : 0.f; },
                       [ref](float v) {
                           if (engine::Slider* s = ref.Get()) s->SetValue(v);
                       },
                       maxHealth > 0 ? currentHealth / maxHealth : 0.f, kBarTweenSeconds)
        .SetTarget(bar);
}

void HealthController::Die() {
    // Set directly, without HealthChanged, so death raises OnDeath but neither OnHealthChanged nor
    // a bar tween.
    currentHealth = 0;
    OnDeath.Raise();
    if (engine::Slider* bar = imgHealthBar.Get())
        if (auto* canvas = bar->GetComponentInParent<engine::Canvas>(true))
            canvas->Owner()->SetActive(false);
    PlayerRagdoll* ragdoll = playerRagdoll.Get();
    if (!ragdoll) return;
    joints = ragdoll->GetJoints();
    ragdoll->JointBroken();
    // Fully limp, below even the mid-air springs the death sets.
    for (const auto& j : joints) {
        engine::ConfigurableJoint* joint = j.Get();
        if (!joint) continue;
        // The drive is read, changed and written back, so only its spring is altered and its other
        // settings stay.
        engine::JointDrive x = joint->AngularXDrive();
        x.positionSpring = 0;
        joint->SetAngularXDrive(x);
        engine::JointDrive yz = joint->AngularYZDrive();
        yz.positionSpring = 0;
        joint->SetAngularYZDrive(yz);
    }
}
