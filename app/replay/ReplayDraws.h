#pragma once
// A decoded replay frame as the 3D pass draws it: items placed like the live ones, particles
// built into quads facing the replay's camera.
#include "app/gl/SceneDraws.h"
#include "engine/fx/ParticleDrawData.h"
#include "engine/replay/ReplayRecorder.h"

namespace desktop {

/// Fills `out` (buffers reused) from the frame `reader` holds; particles go into `particles`,
/// which `out` points at, seen from (`cameraPosition`, `cameraRotation`).
const FrameDraws& ReplayFrameDraws(const engine::ReplayReader& reader, engine::Vec3 cameraPosition,
                                   engine::Quat cameraRotation, engine::ParticleDrawData& particles,
                                   FrameDraws& out);

}  // namespace desktop
