/*
 * Turns keyframe curves into poses. Sample walks the curves of a clip, finds the target of each by
 * path, and asks the curve for its value at a clip time; the two blending samplers share Find,
 * which picks the neighbouring keys and the fraction between them. The values are local to the
 * target's parent, and they go either to the transform or, for kinematic bodies, to the physics
 * body in world space. No state is kept between calls, so a clip can be sampled at times in
 * whatever order.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

REGISTER_DATA_ASSET(AnimationClip);

namespace {

// Index i such that keys[i].time <= t < keys[i + 1].time, with the fraction between them.
struct Span {
    size_t i = 0;
    size_t j = 0;
    float f = 0;
};

// Outside the keyed range i and j are the same key and the fraction is 0, which holds the end
// value. With keys at 0, 1 and 3 and t = 2 the scan stops at j = 2 and gives {1, 2, 0.5}. Callers
// must handle an empty list first.
Span Find(const std::vector<AnimKey>& keys, float t) {
    if (keys.size() < 2 || t <= keys.front().time) return {0, 0, 0};
    if (t >= keys.back().time) return {keys.size() - 1, keys.size() - 1, 0};
    size_t j = 1;
    while (j < keys.size() && keys[j].time <= t) ++j;
    const AnimKey& a = keys[j - 1];
    const AnimKey& b = keys[j];
    // Sorted keys give a.time <= t < b.time here, so the span is positive; the test below only
    // matters for keys out of order.
    float span = b.time - a.time;
    return {j - 1, j, span > 0 ? (t - a.time) / span : 1.f};
}

}  // namespace

Vec3 AnimCurve::SampleVector(float t) const {
    if (keys.empty()) return {};
    Span s = Find(keys, t);
    return Lerp(keys[s.i].value, keys[s.j].value, s.f);
}

// Each key's Euler angles become a quaternion before the blend, so the angles in between are not a
// per-axis mix of the two keys.
Quat AnimCurve::SampleRotation(float t) const {
    if (keys.empty()) return {};
    Span s = Find(keys, t);
    return Quat::Slerp(Quat::Euler(keys[s.i].value), Quat::Euler(keys[s.j].value), s.f);
}

// Stepped: the last key at or before t decides, and the first key also covers the time before it.
// A curve without keys counts as active.
bool AnimCurve::SampleActive(float t) const {
    if (keys.empty()) return true;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    return keys[i].value.x > 0.5f;
}

void AnimationClip::Sample(Transform& root, float t) const {
    for (const AnimCurve& c : curves) {
        Transform* target = c.path.empty() ? &root : root.Find(c.path);
        if (!target) continue;
        // A kinematic body is moved through the physics step, so that it pushes what it meets
        // instead of jumping into it.
        RigidBody* body = target->Owner()->GetComponent<RigidBody>();
        const bool moveBody = body && body->IsKinematic() && body->Body();
        Transform* parent = target->Parent();
        switch (c.property) {
            case AnimProperty::Position: {
                // The curve's value is in the parent's space while the body takes a world
                // position, hence the conversion through the parent; a target without a parent
                // needs none.
                const Vec3 local = c.SampleVector(t);
                if (moveBody)
                    body->MovePosition(parent ? parent->TransformPoint(local) : local);
                else
                    target->SetLocalPosition(local);
                break;
            }
            case AnimProperty::Rotation: {
                const Quat local = c.SampleRotation(t);
                if (moveBody)
                    body->MoveRotation(parent ? parent->Rotation() * local : local);
                else
                    target->SetLocalRotation(local);
                break;
            }
            case AnimProperty::Scale:
                target->SetLocalScale(c.SampleVector(t));
                break;
            case AnimProperty::Active: {
                bool on = c.SampleActive(t);
                // SetActive is called only on a change, so a held key does not repeat it at each
                // sample.
                if (target->Owner()->ActiveSelf() != on) target->Owner()->SetActive(on);
                break;
            }
        }
    }
}

}  // namespace engine
