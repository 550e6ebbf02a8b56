#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"

namespace Kestrelan::Tools {

/// Gives its renderer's material a texture picked at random when it starts (on its own copy
/// of the material, so the shared one is untouched).
class RandomMatColor : public engine::Component {
    COMPONENT(RandomMatColor)
public:
    /// Texture names to pick from.
    std::vector<std::string> bodyColors;
    /// The renderer's own material (run-time).
    engine::Ref<engine::Material> _mat;

    static void Reflect(engine::Reflector<RandomMatColor>& r) {
        r.Field("bodyColors", &RandomMatColor::bodyColors);
    }
    void Start() override;

private:
    std::unique_ptr<engine::Material> instance_;
};

}  // namespace Kestrelan::Tools
