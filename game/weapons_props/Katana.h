#pragma once
#include "game/weapons_props/Weapons.h"

/// A dropped blade: a limb it touches is kicked away and shows the hit effect.
class Katana : public Weapons {
    COMPONENT(Katana)
public:
    static void Reflect(engine::Reflector<Katana>& r) { ReflectWeapon(r); }
    void OnCollisionImpact(engine::RigidBody* rb) override;
};
