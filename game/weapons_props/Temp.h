#pragma once
#include "reflect/Reflect.h"
#include "scene/Component.h"

/// A debugging aid: each press drops a cube at the world point under the pointer.
class Temp : public engine::Component {
    COMPONENT(Temp)
public:
    void Update() override;
};
