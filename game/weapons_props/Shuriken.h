#pragma once
#include "game/weapons_props/Weapons.h"

/// A dropped throwing star: a limb it touches is kicked away and shows the hit effect.
class Shuriken : public Weapons {
    COMPONENT(Shuriken)
public:
    static void Reflect(engine::Reflector<Shuriken>& r) { ReflectWeapon(r); }
    void OnCollisionImpact(engine::RigidBody* rb) override;
};
