/*
 * Turns collider descriptions into Bullet shapes and works out their volume and closest points
 * directly. The three functions share the same clamped dimensions, so mass, closest-point answers
 * and the simulated shape agree even for zero or negative sizes. Changing a clamp in one place
 * only would break that agreement.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <numbers>

namespace engine::physics {
namespace {

constexpr btScalar kMinSize = 0.001f;
constexpr btScalar kBoxMargin = 0.04f;

struct CapsuleDims {
    btScalar radius;
    btScalar halfSegment;
};

// The height includes both caps, so the straight part is what remains after taking off the radius
// at each end. Height 2 and radius 0.5 give a half segment of 0.5; height 0.6 with the same radius
// gives 0, which is a sphere.
CapsuleDims Capsule(const ColliderDesc& d) {
    const btScalar r = std::max(d.radius, kMinSize);
    return {r, std::max(btScalar(0), d.height * btScalar(0.5) - r)};
}

// The minimum applies to the full side before halving, so a half extent is at least half of
// kMinSize.
btVector3 HalfExtents(const ColliderDesc& d) {
    return {std::max(d.size.x, kMinSize) * btScalar(0.5),
            std::max(d.size.y, kMinSize) * btScalar(0.5),
            std::max(d.size.z, kMinSize) * btScalar(0.5)};
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ColliderDesc& desc) {
    switch (desc.shape) {
        case ShapeType::Box: {
            const btVector3 half = HalfExtents(desc);
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the extents; a thin box needs a thinner one or its core
            // turns inside out.
            box->setMargin(std::min(kBoxMargin, half.minAxis() * btScalar(0.5)));
            return box;
        }
        case ShapeType::Sphere:
            return std::make_unique<btSphereShape>(std::max(desc.radius, kMinSize));
        case ShapeType::Capsule: {
            const CapsuleDims c = Capsule(desc);
            // Bullet wants the distance between the cap centres, not the total height.
            return std::make_unique<btCapsuleShape>(c.radius, c.halfSegment * 2);
        }
    }
    return std::make_unique<btSphereShape>(kMinSize);
}

btScalar ShapeVolume(const ColliderDesc& desc) {
    constexpr btScalar pi = std::numbers::pi_v<btScalar>;
    switch (desc.shape) {
        case ShapeType::Box: {
            const btVector3 h = HalfExtents(desc);
            return 8 * h.x() * h.y() * h.z();
        }
        case ShapeType::Sphere: {
            const btScalar r = std::max(desc.radius, kMinSize);
            return 4 * pi * r * r * r / 3;
        }
        case ShapeType::Capsule: {
            const CapsuleDims c = Capsule(desc);
            // A full sphere from the two caps plus the cylinder between them, with pi * r * r
            // factored out.
            return pi * c.radius * c.radius * (4 * c.radius / 3 + 2 * c.halfSegment);
        }
    }
    return 0;
}

btVector3 ClosestPointLocal(const ColliderDesc& desc, const btVector3& p, bool& inside) {
    switch (desc.shape) {
        case ShapeType::Box: {
            const btVector3 h = HalfExtents(desc);
            const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                              std::clamp(p.z(), -h.z(), h.z()));
            // Clamping leaves coordinates within the box untouched, so equality means no axis had
            // to move; points on the surface count as inside.
            inside = q == p;
            return q;
        }
        case ShapeType::Sphere: {
            const btScalar r = std::max(desc.radius, kMinSize);
            const btScalar len = p.length();
            inside = len <= r;
            // The division is only reached when len exceeds r, which is positive, so a point at
            // the centre cannot divide by zero.
            return inside ? p : p * (r / len);
        }
        case ShapeType::Capsule: {
            const CapsuleDims c = Capsule(desc);
            // Nearest point on the segment between the cap centres; from there the capsule is
            // handled like a sphere.
            const btVector3 axisPoint(0, std::clamp(p.y(), -c.halfSegment, c.halfSegment), 0);
            const btVector3 d = p - axisPoint;
            const btScalar len = d.length();
            inside = len <= c.radius;
            return inside ? p : axisPoint + d * (c.radius / len);
        }
    }
    inside = false;
    return p;
}

}  // namespace engine::physics
