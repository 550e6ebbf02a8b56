#include "app/common/BotAim.h"

#include <limits>

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"

namespace {
// The drag code's probe: its sphere radius and every layer but the UI's.
constexpr float kProbeRadius = 0.5f;
constexpr uint32_t kGrabLayers = ~(1u << 2);

// Where a finger goes around a limb, in metres along the camera's up and right, nearest first:
// its centre, then above it (what shows of a limb lying on a ledge is its top; the probe has to
// pass over the ledge's edge to reach it), then beside it. None is farther from the centre than
// the probe's radius and a limb's thickness, so the finger's sphere still touches the limb there.
constexpr engine::Vec2 kAround[] = {{0, 0},        {0, 0.15f},     {0, 0.3f},     {0, 0.45f},
                                    {0, 0.6f},     {-0.25f, 0},    {0.25f, 0},    {-0.25f, 0.3f},
                                    {0.25f, 0.3f}, {-0.25f, 0.6f}, {0.25f, 0.6f}, {0, -0.2f}};
}  // namespace

engine::RigidBody* BodyUnderPress(const engine::Camera& camera, engine::Vec2 screen) {
    const engine::Ray ray = camera.ScreenPointToRay({screen.x, screen.y, 0});
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(ray.origin, kProbeRadius, ray.direction, hit,
                                     engine::Physics::Infinity, kGrabLayers))
        return nullptr;
    engine::Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (engine::Collider* c :
         engine::Physics::OverlapSphere(hit.point, kProbeRadius, kGrabLayers)) {
        const float d = engine::Distance(c->GetTransform().Position(), hit.point);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best ? best->AttachedRigidbody() : nullptr;
}

std::optional<BotGrab> FindGrabPoint(
    const engine::Camera& camera, engine::Vec3 centre,
    const std::function<bool(engine::Vec2, engine::RigidBody*)>& accept) {
    const engine::Vec3 up = camera.GetTransform().Up();
    const engine::Vec3 right = camera.GetTransform().Right();
    for (engine::Vec2 o : kAround) {
        const engine::Vec3 s = camera.WorldToScreenPoint(centre + right * o.x + up * o.y);
        if (s.z <= 0) continue;  // behind the camera
        const engine::Vec2 screen{s.x, s.y};
        engine::RigidBody* got = BodyUnderPress(camera, screen);
        if (got && accept(screen, got)) return BotGrab{screen, got};
    }
    return std::nullopt;
}
