#pragma once
#include "game/weapons_props/Weapons.h"

/// A dropped bundle of dynamite: the first limb it touches is blown away, the bundle vanishes at
/// once and its object goes 3 s later.
class TNT : public Weapons {
    COMPONENT(TNT)
public:
    /// Seconds between the blast and the removal of the object.
    float destroyDelay = 3.f;

    static void Reflect(engine::Reflector<TNT>& r) {
        ReflectWeapon(r);
        r.Field("destroyDelay", &TNT::destroyDelay);
    }
    void OnCollisionImpact(engine::RigidBody* rb) override;
};
