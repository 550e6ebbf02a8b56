#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"

/// Makes a button pulse for as long as it is enabled.
class ButtonScaleAnimation : public engine::Component {
    COMPONENT(ButtonScaleAnimation)
public:
    /// The pulsing object; this object when not set.
    engine::Ref<engine::SceneObject> myButton;
    float scaleDuration = 0.5f;
    /// Peak scale factor.
    float scaleAmount = 1.01f;
    engine::Sequence scaleSequence;

    static void Reflect(engine::Reflector<ButtonScaleAnimation>& r) {
        r.Field("myButton", &ButtonScaleAnimation::myButton);
        r.Field("scaleDuration", &ButtonScaleAnimation::scaleDuration,
                engine::FieldCheck::Positive(60));
        r.Field("scaleAmount", &ButtonScaleAnimation::scaleAmount,
                engine::FieldCheck::Positive(10));
    }

    void OnEnable() override;
    void OnDisable() override;
};
