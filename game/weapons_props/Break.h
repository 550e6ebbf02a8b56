#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// A breakable: anything on the breaker layer (12) entering its trigger replaces it with its
/// broken version and blasts what is around.
class Break : public engine::Component {
    COMPONENT(Break)
public:
    /// The layer whose objects set breakables off.
    static constexpr int kBreakerLayer = 12;
    /// Template of the broken version.
    engine::Ref<engine::SceneObject> brokenObject;
    float radius = 2;
    float power = 200;
    float upwards = 0.5f;

    static void Reflect(engine::Reflector<Break>& r);

    /// Replaces this object by its broken copy and blasts the bodies within `radius`.
    void BreakApart();
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool broken_ = false;  // the object lives until the end of the frame
};
