/*
 * Converts points between world, viewport and screen space for a camera, and makes the main camera
 * copy the framing of a chosen virtual camera. The screen functions only rescale pixels to or from
 * viewport fractions, so the projection itself lives in the viewport pair, both built on
 * HalfHeightAt. Enabled cameras sit in a registry that Main searches. Projections read the
 * transform and lens fields at call time, so results can differ before and after LateUpdate moves
 * the camera.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Scene.h"

namespace engine {

REGISTER_COMPONENT(Camera);

// The strings are the JSON keys of authored content, so renaming one makes existing files fail to
// load with an unknown field error.
void Camera::Reflect(Reflector<Camera>& r) {
    r.Field("fieldOfView", &Camera::fieldOfView);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("orthographic", &Camera::orthographic);
    r.Field("orthographicSize", &Camera::orthographicSize);
}

Camera* Camera::Main() {
    if (!Engine::Exists()) return nullptr;
    const Scene* active = &Engine::Current().Scenes().Active();
    // With several matches the registry's order decides; disabled cameras have already left it.
    for (Camera* c : Registry<Camera>::All())
        if (!c->IsDestroying() && c->Owner()->GetScene() == active && c->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

void Camera::OnEnable() {
    Registry<Camera>::Add(this);
}
void Camera::OnDisable() {
    Registry<Camera>::Remove(this);
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

float Camera::HalfHeightAt(float depth) const {
    if (orthographic) return orthographicSize;
    // At 60 degrees and depth 10 this is 10 * tan(30°), about 5.77. A negative depth gives a
    // negative half height.
    return depth * std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    Vec3 local = t.Rotation().Inverse() * (world - t.Position());
    float halfH = HalfHeightAt(local.z);
    // A point in the camera's own plane has no perspective projection; keep the result finite.
    if (std::fabs(halfH) < 1e-6f) halfH = 1e-6f;
    float halfW = halfH * Aspect();
    // With a half height of 5, a local y of 2.5 lands at 0.75. Behind a perspective camera the
    // halves are negative, which mirrors x and y, so callers must check that z is positive.
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Undoes WorldToViewportPoint, so z must carry the wanted depth: in perspective, z = 0 gives the
// camera's own position for every x and y.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    float halfH = HalfHeightAt(viewport.z);
    float halfW = halfH * Aspect();
    Vec3 local{(viewport.x - 0.5f) * 2.f * halfW, (viewport.y - 0.5f) * 2.f * halfH, viewport.z};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vec3 viewport) const {
    Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Measured at depth 1 so that a near plane at 0 still gives a direction.
    Vec3 direction =
        orthographic
            ? GetTransform().Forward()
            : (ViewportToWorldPoint({viewport.x, viewport.y, 1}) - GetTransform().Position())
                  .Normalized();
    return {origin, direction};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    return {screen.x / static_cast<float>(Screen::Width()),
            screen.y / static_cast<float>(Screen::Height()), screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(Screen::Width()),
            viewport.y * static_cast<float>(Screen::Height()), viewport.z};
}

void Camera::LateUpdate() {
    // Other cameras keep their own pose and field of view.
    if (Main() == this) FollowVirtualCameras();
}

void Camera::FollowVirtualCameras() {
    VirtualCamera* best = nullptr;
    const Scene* persistent = &Engine::Current().Scenes().Persistent();
    // Scene order: the persistent scene's objects first, then in the order they were made.
    auto before = [persistent](const VirtualCamera* a, const VirtualCamera* b) {
        const bool pa = a->Owner()->GetScene() == persistent,
                   pb = b->Owner()->GetScene() == persistent;
        // Creation order only decides when both or neither are in the persistent scene.
        return pa != pb ? pa : a->created.value < b->created.value;
    };
    for (VirtualCamera* v : Registry<VirtualCamera>::All())
        if (!v->IsDestroying() && (!best || v->priority > best->priority ||
                                   (v->priority == best->priority && before(v, best))))
            best = v;
    if (!best) return;
    const Transform& from = best->GetTransform();
    Vec3 position = from.Position();
    Quat rotation = from.Rotation();
    if (Transform* target = best->lookAt.Get()) {
        Vec3 to = target->Position() - position;
        // Within about 0.1 mm of the target there is no usable direction, so the virtual camera's
        // own rotation stays.
        if (to.SqrLength() > 1e-8f) rotation = Quat::LookRotation(to);
    }
    // Applied after aiming, so the offset follows the final view axes and does not change the
    // rotation.
    if (CameraNoise* noise = best->Noise(); noise && noise->IsActiveAndEnabled())
        position += rotation * noise->Offset();
    GetTransform().SetPositionAndRotation(position, rotation);
    // Overwritten on each pass, so a value set elsewhere lasts only while no virtual camera is
    // live.
    fieldOfView = best->fieldOfView;
}

}  // namespace engine
