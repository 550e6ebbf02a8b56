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
}  // namespace

engine::RigidBody* BodyUnderPress(const engine::Camera& camera, engine::Vec2 screen) {
    const engine::Ray ray = camera.ScreenPointToRay({screen.x, screen.y, 0});
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(ray.origin, kProbeRadius, ray.direction, hit, engine::Physics::Infinity, kGrabLayers))
        return nullptr;
    engine::Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (engine::Collider* c : engine::Physics::OverlapSphere(hit.point, kProbeRadius, kGrabLayers)) {
        const float d = engine::Distance(c->GetTransform().Position(), hit.point);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best ? best->AttachedRigidbody() : nullptr;
}
