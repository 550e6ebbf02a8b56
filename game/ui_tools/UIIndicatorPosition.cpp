/*
 * Places a canvas indicator over a world target on each update. Start resolves the camera, canvas
 * and rectangles; Update then writes the position that ClampToWindow derives by shifting the
 * target point, projecting it and clamping the result.
 */
#include "game/ui_tools/UIIndicatorPosition.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "game/helpers/VectorExtensions.h"
#include "game/ui_tools/CanvasExtensions.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(UIIndicatorPosition);

void UIIndicatorPosition::Reflect(engine::Reflector<UIIndicatorPosition>& r) {
    r.Field("referencePosition", &UIIndicatorPosition::referencePosition);
    r.Field("container", &UIIndicatorPosition::container);
    r.Field("canvas", &UIIndicatorPosition::canvas);
}

void UIIndicatorPosition::Start() {
    _camera = engine::Camera::Main();
    if (!canvas) canvas = GetComponentInParent<engine::Canvas>();
    if (!container) container = GetComponentInParent<engine::RectTransform>();
    rectTransform = GetComponent<engine::RectTransform>();
}

void UIIndicatorPosition::Update() {
    engine::RectTransform* own = rectTransform.Get();
    // With one of these missing the indicator keeps its last position.
    if (!canvas || !referencePosition || !own) return;
    own->anchoredPosition = ClampToWindow();
}

engine::Vec2 UIIndicatorPosition::ClampToWindow() const {
    engine::Camera* cam = _camera.Get();
    engine::Transform* target = referencePosition.Get();
    if (!cam || !target) return {};
    const engine::Vec3 offset = target->Position() - cam->GetTransform().Position();
    const float yaw = VectorExtensions::AngleFormOtherDirection(cam->GetTransform().Forward(),
                                                                offset.Normalized())
                          .y;
    // Turns the camera-to-target offset back by the yaw about the vertical axis.
    const engine::Vec3 rotated = engine::Quat::AngleAxis(-yaw, engine::Vec3::Up()) * offset;
    // Blend weight for the shift: 0 up to 60 degrees off the view, 0.5 at 70 and 1 from 80 on, the
    // same to either side. The ramp avoids a jump as the target leaves the view.
    const float t = std::clamp(std::clamp(std::fabs(yaw) - 60.f, 0.f, 20.f) / 20.f, 0.f, 1.f);
    const engine::Vec3 point = target->Position() + rotated * t;
    const engine::Vec2 onCanvas = CanvasExtensions::WorldToCanvas(canvas.Get(), point, cam);
    // The indicator's own size becomes the clamping margin.
    engine::Vec2 size;
    if (engine::RectTransform* own = rectTransform.Get()) size = own->Rect().Size();
    return CanvasExtensions::ClampInsideRectagle(onCanvas, container.Get(), size);
}

}  // namespace Kestrelan::Tools
