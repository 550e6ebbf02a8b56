/*
 * Collects stateless shortcuts for resetting, moving, turning and copying transforms, testing
 * layer masks, changing a colour's alpha and playing one-off clips. Overloads taking a Transform
 * or SceneObject reduce the target to its world position and forward to the Vec3 version, so the
 * direction maths sits in one place. The larger resets and copies are built from the
 * single-property helpers.
 */
#include "game/helpers/HelperFunctions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace Kestrelan::Tools {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

// Works relative to the parent, so the object lands on its parent's origin, wherever that is in
// the world.
void HelperFunctions::LocalReset(Transform& transform, bool resetScale) {
    ResetLocalPos(transform);
    ResetLocalRot(transform);
    if (resetScale) ResetScale(transform);
}

void HelperFunctions::ResetLocalPos(Transform& transform) {
    transform.SetLocalPosition(Vec3::Zero());
}
void HelperFunctions::ResetLocalRot(Transform& transform) {
    transform.SetLocalRotation(Quat::Identity());
}

// Position and rotation are reset in world space, so a child leaves its parent's origin unless
// that is also the world's.
void HelperFunctions::Reset(Transform& transform, bool resetScale) {
    ResetPos(transform);
    ResetRot(transform);
    if (resetScale) ResetScale(transform);
}

void HelperFunctions::ResetPos(Transform& transform) {
    transform.SetPosition(Vec3::Zero());
}
void HelperFunctions::ResetRot(Transform& transform) {
    transform.SetRotation(Quat::Identity());
}
// Both resets share this local scale: under a parent scaled by 2, the object still appears at
// twice its size.
void HelperFunctions::ResetScale(Transform& transform) {
    transform.SetLocalScale(Vec3::One());
}

void HelperFunctions::SetX(Transform& transform, float value) {
    // The position is read first so that the other two world coordinates are written back
    // unchanged.
    Vec3 p = transform.Position();
    transform.SetPosition({value, p.y, p.z});
}
void HelperFunctions::SetY(Transform& transform, float value) {
    Vec3 p = transform.Position();
    transform.SetPosition({p.x, value, p.z});
}
void HelperFunctions::SetZ(Transform& transform, float value) {
    Vec3 p = transform.Position();
    transform.SetPosition({p.x, p.y, value});
}
void HelperFunctions::AddX(Transform& transform, float value) {
    transform.Translate({value, 0, 0});
}
void HelperFunctions::AddY(Transform& transform, float value) {
    transform.Translate({0, value, 0});
}
void HelperFunctions::AddZ(Transform& transform, float value) {
    transform.Translate({0, 0, value});
}

// The direction runs from self to target. If both are at the same point it is the zero vector,
// which defines no heading.
Quat HelperFunctions::GetLookAtRotation(const Transform& self, Vec3 target) {
    return Quat::LookRotation(target - self.Position(), Vec3::Up());
}
Quat HelperFunctions::GetLookAtRotation(const Transform& self, const Transform& target) {
    return GetLookAtRotation(self, target.Position());
}
Quat HelperFunctions::GetLookAtRotation(const Transform& self, const engine::SceneObject& target) {
    return GetLookAtRotation(self, target.GetTransform().Position());
}

Quat HelperFunctions::GetLookAwayFromRotation(const Transform& self, Vec3 target) {
    // The subtraction is the reverse of GetLookAtRotation: self at the origin and target at (0, 0,
    // 5) give the direction (0, 0, -5).
    return Quat::LookRotation(self.Position() - target, Vec3::Up());
}
Quat HelperFunctions::GetLookAwayFromRotation(const Transform& self, const Transform& target) {
    return GetLookAwayFromRotation(self, target.Position());
}
Quat HelperFunctions::GetLookAwayFromRotation(const Transform& self,
                                              const engine::SceneObject& target) {
    return GetLookAwayFromRotation(self, target.GetTransform().Position());
}

// Replaces the whole world rotation, so any earlier roll or tilt is lost.
void HelperFunctions::LookAwayFrom(Transform& self, Vec3 target) {
    self.SetRotation(GetLookAwayFromRotation(self, target));
}
void HelperFunctions::LookAwayFrom(Transform& self, const Transform& target) {
    self.SetRotation(GetLookAwayFromRotation(self, target));
}
void HelperFunctions::LookAwayFrom(Transform& self, const engine::SceneObject& target) {
    self.SetRotation(GetLookAwayFromRotation(self, target));
}

// Local values are relative to each transform's own parent. Under different parents, a local copy
// gives equal local coordinates but usually different world positions.
void HelperFunctions::CopyPositionFrom(Transform& trans, const Transform& values, bool isLocal) {
    if (isLocal)
        trans.SetLocalPosition(values.LocalPosition());
    else
        trans.SetPosition(values.Position());
}

void HelperFunctions::CopyRotationFrom(Transform& trans, const Transform& values, bool isLocal) {
    if (isLocal)
        trans.SetLocalEulerAngles(values.LocalEulerAngles());
    else
        trans.SetEulerAngles(values.EulerAngles());
}

// The one flag governs both copies, so position and rotation are taken in the same space.
void HelperFunctions::CopyTransformValuesFrom(Transform& trans, const Transform& values,
                                              bool isLocal) {
    CopyPositionFrom(trans, values, isLocal);
    CopyRotationFrom(trans, values, isLocal);
}

// Layer 2 becomes 1 << 2 = 4, so mask 6 contains it and mask 3 does not. Keeping the low five bits
// of the shift count also avoids an undefined shift: layer 32 tests bit 0.
bool HelperFunctions::ContainsMask(uint32_t mask, int layerNumber) {
    // Masking the shift count keeps negative layers well defined (-1 tests bit 31).
    return (mask & (1u << (static_cast<unsigned>(layerNumber) & 31u))) != 0;
}

// The colour is taken by value, so the caller's own colour keeps its alpha.
engine::Color HelperFunctions::WithAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

engine::AudioSource* HelperFunctions::Play(engine::AudioClip* audioClip) {
    return PlayClipAtPoint(audioClip, Vec3::Zero());
}

engine::AudioSource* HelperFunctions::PlayClipAtPoint(engine::AudioClip* audioClip, Vec3 position,
                                                      float volume, float pitch, float pan) {
    // The clip is needed for its length as well as its sound, so the check comes before an object
    // is created.
    if (!audioClip) {
        engine::Log::Warning("PlayClipAtPoint: no clip given; nothing played");
        return nullptr;
    }
    // The temporary object belongs to the scene active at the time of the call.
    engine::SceneObject* go =
        engine::Engine::Current().Scenes().Active().CreateObject("One-shot audio");
    go->GetTransform().SetPosition(position);
    auto* source = go->AddComponent<engine::AudioSource>();
    // Clip, volume, pitch and pan are set before Play so that the sound starts with them.
    source->clip = audioClip;
    source->volume = volume;
    source->pitch = pitch;
    source->panStereo = pan;
    source->Play();
    // Destruction is scheduled, not immediate: a 2-second clip keeps its object for 2 seconds. The
    // returned source goes with it, so a caller must not hold the raw pointer beyond that.
    engine::Destroy(go, audioClip->length);
    return source;
}

}  // namespace Kestrelan::Tools
