#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Quat.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

/// Small stateless helpers over transforms, components, layer masks, colours and clips.
class HelperFunctions {
public:
    HelperFunctions() = delete;

    // Transforms: the first argument is the transform acted on.

    /// Local position zero, local rotation identity, and local scale one when `resetScale`.
    static void LocalReset(engine::Transform& transform, bool resetScale = false);
    static void ResetLocalPos(engine::Transform& transform);
    static void ResetLocalRot(engine::Transform& transform);
    /// World position zero, world rotation identity, and local scale one when `resetScale`.
    static void Reset(engine::Transform& transform, bool resetScale = false);
    static void ResetPos(engine::Transform& transform);
    static void ResetRot(engine::Transform& transform);
    static void ResetScale(engine::Transform& transform);
    /// Replaces one coordinate of the world position.
    static void SetX(engine::Transform& transform, float value);
    static void SetY(engine::Transform& transform, float value);
    static void SetZ(engine::Transform& transform, float value);
    /// Adds to one coordinate of the world position.
    static void AddX(engine::Transform& transform, float value);
    static void AddY(engine::Transform& transform, float value);
    static void AddZ(engine::Transform& transform, float value);

    /// The rotation looking from `self`'s world position towards `target`, world up as up.
    static engine::Quat GetLookAtRotation(const engine::Transform& self, engine::Vec3 target);
    static engine::Quat GetLookAtRotation(const engine::Transform& self,
                                          const engine::Transform& target);
    static engine::Quat GetLookAtRotation(const engine::Transform& self,
                                          const engine::SceneObject& target);
    /// The rotation looking from `target` through `self` (along self - target).
    static engine::Quat GetLookAwayFromRotation(const engine::Transform& self, engine::Vec3 target);
    static engine::Quat GetLookAwayFromRotation(const engine::Transform& self,
                                                const engine::Transform& target);
    static engine::Quat GetLookAwayFromRotation(const engine::Transform& self,
                                                const engine::SceneObject& target);
    /// Turns `self` to GetLookAwayFromRotation(self, target).
    static void LookAwayFrom(engine::Transform& self, engine::Vec3 target);
    static void LookAwayFrom(engine::Transform& self, const engine::Transform& target);
    static void LookAwayFrom(engine::Transform& self, const engine::SceneObject& target);

    /// Copies the local (when `isLocal`) or world position of `values`.
    static void CopyPositionFrom(engine::Transform& trans, const engine::Transform& values,
                                 bool isLocal = false);
    /// Copies the local or world rotation of `values`, as Euler angles.
    static void CopyRotationFrom(engine::Transform& trans, const engine::Transform& values,
                                 bool isLocal = false);
    /// Position and rotation; the scale is not copied.
    static void CopyTransformValuesFrom(engine::Transform& trans, const engine::Transform& values,
                                        bool isLocal = false);

    // Components. A missing component or object gives null or false.

    /// Adds a new T to the component's scene object.
    template <class T>
    static T* AddComponent(engine::Component* component) {
        return component ? component->Owner()->AddComponent<T>() : nullptr;
    }
    /// The object's existing T, or a newly added one.
    template <class T>
    static T* GetOrAddComponent(engine::SceneObject* go) {
        if (!go) return nullptr;
        if (T* existing = go->GetComponent<T>()) return existing;
        return go->AddComponent<T>();
    }
    template <class T>
    static T* GetOrAddComponent(engine::Component* component) {
        return component ? GetOrAddComponent<T>(component->Owner()) : nullptr;
    }
    template <class T>
    static bool HasComponent(const engine::SceneObject* go) {
        return go && go->GetComponent<T>() != nullptr;
    }
    template <class T>
    static bool HasComponent(const engine::Component* component) {
        return component && HasComponent<T>(component->Owner());
    }

    /// Whether the bit of `layerNumber` (modulo 32) is set in `mask`.
    static bool ContainsMask(uint32_t mask, int layerNumber);
    /// The colour with its alpha replaced.
    static engine::Color WithAlpha(engine::Color color, float alpha);

    // One-shot sounds, bypassing the sound controller and its settings.

    /// PlayClipAtPoint at the world origin.
    static engine::AudioSource* Play(engine::AudioClip* audioClip);
    /// Plays `audioClip` once from a new object "One-shot audio" at `position`, destroyed after
    /// the clip's length. Returns its source; null (and a warning) without a clip.
    static engine::AudioSource* PlayClipAtPoint(engine::AudioClip* audioClip, engine::Vec3 position,
                                                float volume = 1, float pitch = 1, float pan = 0);
};

}  // namespace Kestrelan::Tools
