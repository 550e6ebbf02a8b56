#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

/// The offline overlay: while the network is unreachable, play slows to a near stop (time scale
/// 0.001) under `internetNotAvailableCanvas`; when it returns, the overlay goes and the time
/// scale is 1. It overrides any other time scale every frame while active.
class CheckInternet : public engine::Component {
    COMPONENT(CheckInternet)
public:
    /// The overlay shown while offline.
    engine::Ref<engine::SceneObject> internetNotAvailableCanvas;

    static void Reflect(engine::Reflector<CheckInternet>& r);

    void Update() override;
};
