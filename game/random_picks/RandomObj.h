#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrelan::Tools {

/// Shows one of its objects, picked at random when it starts, and hides the others.
class RandomObj : public engine::Component {
    COMPONENT(RandomObj)
public:
    std::vector<engine::Ref<engine::SceneObject>> objs;

    static void Reflect(engine::Reflector<RandomObj>& r) { r.Field("objs", &RandomObj::objs); }
    void Start() override;
};

}  // namespace Kestrelan::Tools
