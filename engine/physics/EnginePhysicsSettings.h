#pragma once
#include <array>
#include <cstdint>

#include "engine/physics/WorldSettings.h"

namespace engine::physics {

/// The physics settings one engine builds its scenes' worlds with: world settings (gravity
/// included) and which layers pass through each other. A new engine starts from the defaults.
struct EnginePhysicsSettings {
    WorldSettings world;
    /// Bit b of ignore[a]: layers a and b pass through each other (kept symmetric).
    std::array<uint32_t, 32> ignore{};
};

}  // namespace engine::physics
