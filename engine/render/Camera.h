#pragma once
// A camera looks along its transform's forward (+Z) with +Y up. Viewport coordinates run from
// (0, 0) at the bottom left of the view to (1, 1) at the top right; screen coordinates are
// viewport coordinates times the screen size in pixels (engine::Screen). A point's z in either
// is its distance in front of the camera along forward.
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
    COMPONENT(Camera)
public:
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60;
    /// Distances of the near and far clipping planes in metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Parallel projection instead of perspective.
    bool orthographic = false;
    /// Half the view's height in metres (orthographic).
    float orthographicSize = 5;

    static void Reflect(Reflector<Camera>& r);

    /// The first live camera tagged "MainCamera" in the active scene, or null.
    static Camera* Main();
    void OnEnable() override;
    void OnDisable() override;
    /// The main camera takes the framing of the live virtual camera of highest priority (ties:
    /// the first in scene order), turned to its look-at target and shaken by its noise.
    void LateUpdate() override;
    void FollowVirtualCameras();

    /// Width over height of the screen.
    float Aspect() const;
    /// Where `world` appears in the view (0..1 across it), z its depth in front.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// Where `world` appears on the screen in pixels, z its depth in front.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The world point at viewport (x, y), `viewport.z` metres in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    /// The world point at a screen pixel, `screen.z` metres in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// The ray from the near plane through a viewport point (z ignored).
    Ray ViewportPointToRay(Vec3 viewport) const;
    /// The ray from the near plane through a screen point in pixels (z ignored).
    Ray ScreenPointToRay(Vec3 screen) const;
    /// Pixels to viewport fractions (z kept).
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    /// Viewport fractions to pixels (z kept).
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

private:
    // Half the view's height at `depth` metres in front of the camera.
    float HalfHeightAt(float depth) const;
};

}  // namespace engine
