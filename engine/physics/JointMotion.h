#pragma once

namespace engine::physics {

/// Freedom of one joint axis.
enum class JointMotion { Locked, Limited, Free };

}  // namespace engine::physics
