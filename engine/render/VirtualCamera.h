#pragma once
#include "engine/core/Registry.h"
#include "engine/reflect/Reflect.h"

namespace engine {

/// Camera shake of a virtual camera: smooth noise whose strength is `amplitudeGain`.
class CameraNoise : public Component {
    COMPONENT(CameraNoise)
public:
    float amplitudeGain = 0;
    float frequencyGain = 1;
    /// Shake added by the impact feedback on top of `amplitudeGain`, which the level's own
    /// shake owns (and reads): kept apart so neither cuts the other short. Not saved.
    float feedbackGain = 0;
    /// Offset the noise adds to the camera now: a function of real time, so it reads the same
    /// whoever asks first in a frame.
    Vec3 Offset() const;
    static void Reflect(Reflector<CameraNoise>& r) {
        r.Field("amplitudeGain", &CameraNoise::amplitudeGain);
        r.Field("frequencyGain", &CameraNoise::frequencyGain);
    }
};

/// A framing for the main camera: the live virtual camera of highest priority places the main
/// camera at its own transform (plus its noise) every frame, optionally looking at a target.
/// The main camera does this itself in its LateUpdate, in every app and in tests alike.
class VirtualCamera : public Component {
    COMPONENT(VirtualCamera)
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    float fieldOfView = 60;
    static void Reflect(Reflector<VirtualCamera>& r) {
        r.Field("priority", &VirtualCamera::priority);
        r.Field("follow", &VirtualCamera::follow);
        r.Field("lookAt", &VirtualCamera::lookAt);
        r.Field("fieldOfView", &VirtualCamera::fieldOfView);
    }
    /// The noise component on the same object, or null.
    CameraNoise* Noise() const { return GetComponent<CameraNoise>(); }
    void OnEnable() override { Registry<VirtualCamera>::Add(this); }
    void OnDisable() override { Registry<VirtualCamera>::Remove(this); }
    /// Breaks priority ties: the first made wins, as in scene order.
    CreationOrder created;
};

/// Light of the scene: a directional light (sun) with ambient fill.
class Light : public Component {
    COMPONENT(Light)
public:
    Color color = Color::White();
    float intensity = 1;
    Color ambient{0.35f, 0.37f, 0.42f, 1};
    void OnEnable() override { Registry<Light>::Add(this); }
    void OnDisable() override { Registry<Light>::Remove(this); }
    static void Reflect(Reflector<Light>& r) {
        r.Field("color", &Light::color);
        r.Field("intensity", &Light::intensity);
        r.Field("ambient", &Light::ambient);
    }
};

}  // namespace engine
