/*
 * Loops a scale tween up to scaleAmount and back to 1 from enabling until disabling.
 */
#include "game/screens/ButtonScaleAnimation.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Tweens.h"

REGISTER_COMPONENT(ButtonScaleAnimation);

void ButtonScaleAnimation::OnEnable() {
    engine::SceneObject* button = myButton.Get() ? myButton.Get() : Owner();
    engine::Transform& t = button->GetTransform();
    scaleSequence = engine::Tweens::Sequence();
    scaleSequence.Append(engine::Tweens::Scale(t, scaleAmount, scaleDuration))
        .Append(engine::Tweens::Scale(t, 1.f, scaleDuration))
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true)
        .SetTarget(Owner());
}

void ButtonScaleAnimation::OnDisable() {
    // The sequence loops without end, so it has to be killed here or it would go on scaling the
    // button.
    scaleSequence.Kill();
}
