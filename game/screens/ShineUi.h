#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"

namespace engine {
class ShineEffect;
}

/// Sweeps the shine band of its picture across it, pausing between sweeps, while enabled.
class ShineUi : public engine::Component {
    COMPONENT(ShineUi)
public:
    float moveDelay = 1.5f;
    float moveDur = 1.5f;
    /// Where each sweep ends.
    float targetVal = 1.2f;
    engine::Ref<engine::ShineEffect> shinyEffect;
    engine::Sequence seq;

    static void Reflect(engine::Reflector<ShineUi>& r) {
        r.Field("moveDelay", &ShineUi::moveDelay, engine::FieldCheck::Between(0, 60));
        r.Field("moveDur", &ShineUi::moveDur, engine::FieldCheck::Positive(60));
        r.Field("targetVal", &ShineUi::targetVal);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
