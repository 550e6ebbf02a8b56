#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// A tornado: every pullable body in its trigger is lifted and drawn towards a point one metre
/// above its origin, in every physics step, once per collider inside.
class Tornado : public engine::Component {
    COMPONENT(Tornado)
public:
    float upwardForce = 10;
    float outwardForce = 5;

    static void Reflect(engine::Reflector<Tornado>& r) {
        r.Field("upwardForce", &Tornado::upwardForce, engine::FieldCheck::Between(-1e6, 1e6));
        r.Field("outwardForce", &Tornado::outwardForce, engine::FieldCheck::Between(-1e6, 1e6));
    }
    void OnTriggerStay(engine::Collider* other) override;
};
