#pragma once
// What a sandbox build is, as data: the placed objects, the joints between them and the
// sandbox's own rules. Undo steps, the autosave and saved creations all hold one of these, so
// the three can never disagree on what a build contains.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/EnumNames.h"
#include "engine/reflect/Reflect.h"

enum class SandboxJointKind : uint8_t { Weld, Hinge, Spring, Rope };

template <>
struct engine::EnumNames<SandboxJointKind> {
    static constexpr const char* names[] = {"Weld", "Hinge", "Spring", "Rope"};
};

/// Where one body of a placed object is and how it moves (a ragdoll's limb, a rolled boulder).
struct SandboxBodyPose {
    /// Its path below the object's root ("" for the root itself).
    std::string body;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 velocity;
    engine::Vec3 spin;

    bool operator==(const SandboxBodyPose&) const = default;
};

/// One placed object: a clone of a catalogue entry.
struct SandboxObject {
    int id = 0;
    /// The catalogue entry (SandboxEntry::id).
    std::string entry;
    /// Where the object's root stands (for a ragdoll, where it would stand with its hips where
    /// they are now), and its turn about the vertical axis in degrees.
    engine::Vec3 position;
    float yaw = 0;
    /// Held in place: every body of it kinematic.
    bool frozen = false;
    // What the undo steps keep beyond the place: every body's pose, and for a ragdoll whether
    // it died and which of its own joints broke (their indices in its joint list). Saved
    // creations and the autosave keep the place only: they start from the entry's own pose.
    std::vector<SandboxBodyPose> pose;
    bool dead = false;
    std::vector<int> broken;

    static void Reflect(engine::Reflector<SandboxObject>& r);
    bool operator==(const SandboxObject&) const = default;
};

/// A joint the player made between two placed objects, or between one and the world (b = 0).
struct SandboxJoint {
    int id = 0;
    SandboxJointKind kind = SandboxJointKind::Weld;
    int a = 0;
    /// The body of object `a` by its path below the object's root ("" for the root itself).
    std::string aBody;
    /// The joint's place in a's body's own space.
    engine::Vec3 aAnchor;
    int b = 0;
    std::string bBody;
    /// In b's body's space, or a world point when b is 0.
    engine::Vec3 bAnchor;
    /// Hinges: the axis they turn about, in a's body's space.
    engine::Vec3 axis{0, 1, 0};
    /// Springs and ropes: the length they pull beyond (the distance when made).
    float length = 0;
    /// Hinges: turn by themselves at `speed` degrees per second.
    bool motor = false;
    float speed = 90;

    static void Reflect(engine::Reflector<SandboxJoint>& r);
    bool operator==(const SandboxJoint&) const = default;
};

/// The sandbox level's own rules; the levels have none of them.
struct SandboxRules {
    /// Dead ragdolls stay where they fell instead of going after 4 s.
    bool keepDead = true;
    /// A TNT blast also pushes every body within this radius (metres), falling off with
    /// distance, with this force at the centre (impulse, N*s).
    float blastRadius = 6;
    float blastForce = 60;
    /// Break force of the joints, as the levels' jointBreakForce.
    float jointBreakForce = 750;

    bool operator==(const SandboxRules&) const = default;
};

struct SandboxState {
    std::vector<SandboxObject> objects;
    std::vector<SandboxJoint> joints;
    SandboxRules rules;
    /// The id the next object or joint gets.
    int nextId = 1;

    bool operator==(const SandboxState&) const = default;
};

namespace Sandbox {
/// Same objects, joints and rules, with positions and turns equal within `tolerance`;
/// `poses`: and every body's pose and motion, and the same deaths (what an undo restores; a
/// saved creation keeps the places only).
bool SameBuild(const SandboxState& x, const SandboxState& y, float tolerance, std::string* why,
               bool poses = false);
}  // namespace Sandbox
