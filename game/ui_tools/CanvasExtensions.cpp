/*
 * Maps world points to canvas positions and keeps such positions inside a container, both measured
 * from the centre.
 */
#include "game/ui_tools/CanvasExtensions.h"

#include <algorithm>

namespace Kestrelan::Tools {

using engine::Vec2;

Vec2 CanvasExtensions::WorldToCanvas(const engine::Canvas* canvas, engine::Vec3 world_position,
                                     const engine::Camera* camera) {
    if (!camera) camera = engine::Camera::Main();
    if (!canvas || !camera) return {};
    engine::Vec3 viewport = camera->WorldToViewportPoint(world_position);
    Vec2 size = canvas->Size();
    // Shifts the origin to the centre: on an 800-wide canvas a viewport x of 0.5 gives 0 and 1
    // gives 400.
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

Vec2 CanvasExtensions::ClampInsideRectagle(Vec2 pos, const engine::RectTransform* container,
                                           Vec2 margin) {
    if (!container) return pos;
    Vec2 size = container->Rect().Size();
    float halfW = size.x * 0.5f, halfH = size.y * 0.5f;
    // With a width of 200 and a margin of 20, x is held between -80 and 80.
    return {std::max(margin.x - halfW, std::min(pos.x, halfW - margin.x)),
            std::max(margin.y - halfH, std::min(pos.y, halfH - margin.y))};
}

}  // namespace Kestrelan::Tools
