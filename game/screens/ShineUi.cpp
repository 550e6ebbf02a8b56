/*
 * Loops a pause and a sweep of the effect's location as one tween sequence, built on enable and
 * ended on disable.
 */
#include "game/screens/ShineUi.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/ShineEffect.h"

REGISTER_COMPONENT(ShineUi);

void ShineUi::Awake() {
    shinyEffect = GetComponent<engine::ShineEffect>();
}

void ShineUi::OnEnable() {
    // Ends a loop left from an earlier enable, so two never drive the same location.
    seq.Kill();
    engine::ShineEffect* fx = shinyEffect.Get();
    if (!fx) return;
    engine::Ref<engine::ShineEffect> ref(fx);
    auto tween = engine::Tweens::To([ref] { return ref ? ref->location : 0.f; },
                                    [ref](float v) {
                                        if (ref) ref->location = v;
                                    },
                                    fx->location, targetVal, moveDur);
    seq = engine::Tweens::Sequence();
    seq.AppendInterval(moveDelay)
        .Append(tween)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetUpdate(true)
        .SetTarget(fx);
}

void ShineUi::OnDisable() {
    // Rewound before the kill, so the band is back at its start when the next enable reads the
    // sweep's first value from it.
    seq.Rewind();
    seq.Kill();
    engine::Tweens::Kill(&GetTransform());
}
