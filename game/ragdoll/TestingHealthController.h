#pragma once
#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class TextInput;
}  // namespace engine

/// Debug panel: the number typed into the field becomes every ragdoll health controller's
/// current and maximum health when the button is clicked.
class TestingHealthController : public engine::Component {
    COMPONENT(TestingHealthController)
public:
    /// Where the health value is typed.
    engine::Ref<engine::TextInput> txtHealth;
    /// Applies the typed value.
    engine::Ref<engine::Button> btnEnterHealth;

    static void Reflect(engine::Reflector<TestingHealthController>& r);

    void OnEnable() override;
    void OnDisable() override;

private:
    void EnterHealth();
    engine::Ref<engine::Button> listeningTo_;
    engine::ListenerId listener_ = 0;
};
