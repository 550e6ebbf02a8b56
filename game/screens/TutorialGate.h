#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Keeps a tutorial to the first levels of a player's life: its object goes inactive when it
/// wakes on a later level, so a level template that comes round again shows no hint.
class TutorialGate : public engine::Component {
    COMPONENT(TutorialGate)
public:
    /// Last 1-based level that shows the tutorial.
    int lastLevel = 1;

    static void Reflect(engine::Reflector<TutorialGate>& r) {
        r.Field("lastLevel", &TutorialGate::lastLevel, engine::FieldCheck::Between(0, 100000));
    }

    void Awake() override;
};
