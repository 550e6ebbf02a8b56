#pragma once

namespace engine::physics {

/// The collider shapes the world supports.
enum class ShapeType { Box, Sphere, Capsule };

}  // namespace engine::physics
