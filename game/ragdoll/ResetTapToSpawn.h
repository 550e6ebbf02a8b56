#pragma once
#include "engine/reflect/Reflect.h"

/// Clears the stored refill state when it starts, so the next tap-to-spawn refill grants the
/// first-refill amount again (a tool for testers and designers).
class ResetTapToSpawn : public engine::Component {
    COMPONENT(ResetTapToSpawn)
public:
    static void Reflect(engine::Reflector<ResetTapToSpawn>&) {}
    void Start() override;
};
