#pragma once
#include "engine/assets/DataAsset.h"
#include "engine/reflect/Reflect.h"

namespace engine {

/// Surface look of a renderer: a base colour and an optional texture by asset name.
class Material : public DataAsset {
    DATA_ASSET(Material)
public:
    Color color = Color::White();
    std::string texture;
    /// 0 matte .. 1 shiny.
    float smoothness = 0.2f;
    static void Reflect(Reflector<Material>& r) {
        r.Field("color", &Material::color);
        r.Field("texture", &Material::texture);
        r.Field("smoothness", &Material::smoothness);
    }
};

}  // namespace engine
