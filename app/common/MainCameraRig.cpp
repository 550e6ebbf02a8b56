/*
 * Picks the virtual camera of highest priority over the loaded scenes, works out its position and
 * rotation, and copies them with its field of view to the main camera.
 */
#include "common/MainCameraRig.h"

#include "core/Engine.h"
#include "render/Camera.h"
#include "render/VirtualCamera.h"
#include "scene/Transform.h"

void PlaceMainCamera(engine::Engine& engine) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    engine::VirtualCamera* best = nullptr;
    // Ties go to the one found first (persistent scene first, then creation order).
    engine.Scenes().ForEach([&](engine::Scene& s) {
        for (engine::VirtualCamera* v : s.FindObjectsOfType<engine::VirtualCamera>())
            if (!best || v->priority > best->priority) best = v;
    });
    if (!best) return;
    const engine::Transform& from = best->GetTransform();
    engine::Vec3 position = from.Position();
    engine::Quat rotation = from.Rotation();
    if (engine::Transform* target = best->lookAt.Get()) {
        engine::Vec3 to = target->Position() - position;
        // A target within 0.0001 units gives no usable direction, so the camera's own rotation
        // stays.
        if (to.SqrLength() > 1e-8f) rotation = engine::Quat::LookRotation(to);
    }
    // The offset is in camera axes, so it is turned by the final rotation; it moves the camera
    // without turning it.
    if (engine::CameraNoise* noise = best->Noise(); noise && noise->IsActiveAndEnabled())
        position += rotation * noise->Offset();
    cam->GetTransform().SetPositionAndRotation(position, rotation);
    cam->fieldOfView = best->fieldOfView;
}
