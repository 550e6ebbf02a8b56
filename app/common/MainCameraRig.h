#pragma once
// Places the main camera from the virtual cameras, as a camera brain does: the live virtual
// camera of highest priority puts the main camera at its own transform, turned towards its
// look-at target when it has one, shaken by its noise, with its field of view. Call it after
// each engine tick and before drawing, so the frame is drawn (and the next frame's pointer is
// read) through the camera the level asked for.
namespace engine {
class Engine;
}

/// Moves `Camera::Main()` to the framing of the winning virtual camera; does nothing when there
/// is no main camera or no live virtual camera.
void PlaceMainCamera(engine::Engine& engine);
