#pragma once
// What one replay frame holds once decoded: the drawn items (placed by their object's pose, with
// the renderer's shape and look), the camera, the particles as drawn and the sounds started.
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

/// Where an item's object stood in the world.
struct ReplayPose {
    Vec3 position;
    Quat rotation;
};

/// A drawn primitive's shape and surface as its renderer gave them.
struct ReplayLook {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset;
    Quat localRotation;
    Color color = Color::White();
    float smoothness = 0.2f;
    int32_t pattern = 0;  // the material's texture as the renderer's pattern number
    bool castShadows = true;
    bool ground = false;  // tagged "Ground"
};

/// One drawn item of a frame.
struct ReplayItem {
    ReplayPose pose;
    Vec3 scale{1, 1, 1};
    ReplayLook look;
};

/// The main camera as it was drawn (its shake included).
struct ReplayCamera {
    Vec3 position{0, 2, -8};
    Quat rotation;
    float fieldOfView = 60;
    float nearPlane = 0.3f;
    float farPlane = 1000;
    float orthographicSize = 5;
    bool orthographic = false;
    bool present = false;  // a main camera existed
};

/// One particle as it was drawn.
struct ReplayParticle {
    Vec3 position;
    float size = 0;
    uint8_t rgba[4] = {255, 255, 255, 255};
    uint8_t additive = 0;
};

/// A sound that started during the frame.
struct ReplaySound {
    ObjectId clip;  // the clip asset (found again through the object registry)
    float volume = 1;
    float pitch = 1;
    float pan = 0;
    /// The clip, or null once it is gone.
    AudioClip* Clip() const { return static_cast<AudioClip*>(ObjectRegistry::Find(clip)); }
};

}  // namespace engine
