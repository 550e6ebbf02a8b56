#pragma once
#include "engine/reflect/Reflect.h"
#include "game/weapons_props/WeaponType.h"

namespace engine {
class SceneObject;
}

/// One row of the weapon table: the template dropped for a weapon kind.
struct WeaponData {
    WeaponType type = WeaponType::none;
    /// Template of the weapon; authored as "template".
    engine::Ref<engine::SceneObject> template_;

    static void Reflect(engine::Reflector<WeaponData>& r) {
        r.Field("type", &WeaponData::type);
        r.Field("template", &WeaponData::template_);
    }
};
