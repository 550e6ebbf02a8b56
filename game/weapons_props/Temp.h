#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// A debugging aid: each press drops a cube at the world point under the pointer.
class Temp : public engine::Component {
    COMPONENT(Temp)
public:
    void Update() override;
};
