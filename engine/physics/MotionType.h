#pragma once

namespace engine::physics {

/// How a body moves.
enum class MotionType {
    /// Never moves; other bodies collide with it.
    Static,
    /// Moved by its owner each step; pushes dynamic bodies and is not pushed back.
    Kinematic,
    /// Moved by forces, contacts and joints.
    Dynamic,
};

}  // namespace engine::physics
