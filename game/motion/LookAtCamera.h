#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace Kestrelan::Tools {

/// Keeps its object facing the main camera about the vertical axis only (labels, billboards),
/// optionally floating above a parent it detaches from.
class LookAtCamera : public engine::Component {
    COMPONENT(LookAtCamera)
public:
    bool alignUp = false;
    float height = 1;
    bool detachOnStart = false;
    bool useSmothRotation = true;
    /// The parent left at start (run-time).
    engine::Ref<engine::Transform> parent;
    bool justY = false;
    engine::Ref<engine::Camera> cameraMain;

    static void Reflect(engine::Reflector<LookAtCamera>& r);

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Align(bool smooth);
};

}  // namespace Kestrelan::Tools
