#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

/// Put on a screen that covers the game (a menu, a full-screen advert): the replay recorder
/// holds while the screen is up.
class PausesReplay : public Component {
    COMPONENT(PausesReplay)
public:
    static void Reflect(Reflector<PausesReplay>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
