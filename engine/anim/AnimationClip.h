#pragma once
// A keyframe clip: curves over the transforms and active flags of an object's children, and
// events that call a method by name at a clip time. Clips are data assets (assets/anim/*.json):
//
//   {"type": "AnimationClip", "fields": {"length": 1, "loop": false,
//     "curves": [{"path": "Arm", "property": "rotation",
//                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [-60, 0, 0]}]}],
//     "events": [{"time": 1, "function": "EndAnimation"}]}}
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/events/EditorEventEntry.h"
#include "engine/math/Quat.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Transform;

/// What a curve drives: local position, local rotation (Euler degrees), local scale, or the
/// active flag (x above 0.5 is active; stepped, not blended).
enum class AnimProperty { Position, Rotation, Scale, Active };

/// One key of a curve.
struct AnimKey {
    float time = 0;
    Vec3 value;
    static void Reflect(Reflector<AnimKey>& r) {
        r.Field("time", &AnimKey::time);
        r.Field("value", &AnimKey::value);
    }
};

/// Keys of one property of one child, by path from the animated object ("" is the object).
struct AnimCurve {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    /// Sorted by time when the clip is sampled.
    std::vector<AnimKey> keys;
    static void Reflect(Reflector<AnimCurve>& r) {
        r.Field("path", &AnimCurve::path);
        r.Field("property", &AnimCurve::property);
        r.Field("keys", &AnimCurve::keys);
    }
    /// The value at `t`: held before the first and after the last key, linear (rotations
    /// spherical) between them.
    Vec3 SampleVector(float t) const;
    Quat SampleRotation(float t) const;
    bool SampleActive(float t) const;
};

/// A method called by name on the animated object's components when the clip passes `time`.
struct AnimEvent {
    float time = 0;
    std::string function;
    /// Fixed argument; none for a method without one.
    EventArgument argument;
    static void Reflect(Reflector<AnimEvent>& r) {
        r.Field("time", &AnimEvent::time);
        r.Field("function", &AnimEvent::function);
        r.Field("argument", &AnimEvent::argument);
    }
};

class AnimationClip : public DataAsset {
    DATA_ASSET(AnimationClip)
public:
    /// Seconds; a clip without keys past its length holds its last pose.
    float length = 1;
    bool loop = false;
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;

    static void Reflect(Reflector<AnimationClip>& r) {
        r.Field("length", &AnimationClip::length);
        r.Field("loop", &AnimationClip::loop);
        r.Field("curves", &AnimationClip::curves);
        r.Field("events", &AnimationClip::events);
    }

    /// Writes the pose at clip time `t` into the children of `root`; curves whose path is
    /// missing are skipped.
    void Sample(Transform& root, float t) const;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::AnimProperty> {
    static constexpr const char* names[] = {"position", "rotation", "scale", "active"};
};
