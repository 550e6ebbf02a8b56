#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Kestrelan::Tools {

/// Keeps a screen indicator over a world target, pushed in from the screen's edges and swung
/// towards the side when the target is far off the view.
class UIIndicatorPosition : public engine::Component {
    COMPONENT(UIIndicatorPosition)
public:
    /// The world target.
    engine::Ref<engine::Transform> referencePosition;
    /// The rectangle the indicator stays inside.
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Camera> _camera;

    static void Reflect(engine::Reflector<UIIndicatorPosition>& r);

    /// The indicator's position on the canvas for the target now.
    engine::Vec2 ClampToWindow() const;

    void Start() override;
    void Update() override;
};

}  // namespace Kestrelan::Tools
