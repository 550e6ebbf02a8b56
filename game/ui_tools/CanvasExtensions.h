#pragma once
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Kestrelan::Tools {

/// Placing screen-space interface elements over world positions.
class CanvasExtensions {
public:
    CanvasExtensions() = delete;

    /// Where `world_position` appears on `canvas`, relative to the canvas centre, as seen by
    /// `camera` (the main camera when null). Zero when there is no canvas or no camera.
    static engine::Vec2 WorldToCanvas(const engine::Canvas* canvas, engine::Vec3 world_position,
                                      const engine::Camera* camera = nullptr);
    /// `pos` (relative to the centre of `container`) kept `margin` inside the container's edges.
    /// Where the margin leaves no room the lower bound wins. Unchanged without a container.
    static engine::Vec2 ClampInsideRectagle(engine::Vec2 pos,
                                            const engine::RectTransform* container,
                                            engine::Vec2 margin);
};

}  // namespace Kestrelan::Tools
