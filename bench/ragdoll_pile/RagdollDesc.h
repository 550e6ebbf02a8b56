#pragma once
// The humanoid ragdoll of the pile benchmark as plain numbers, shared by every variant (plain
// Bullet, our physics world, and later the engine's components) so that they all simulate the
// very same bodies. Standing pose, metres and kilograms, Y up, feet on y = 0, facing +Z.
#include <array>
#include <cstddef>

namespace bench {

/// One capsule limb (along Y in the standing pose).
struct LimbDesc {
    const char* name;
    float radius;
    float height;  // total, caps included
    float mass;
    float x, y, z;  // centre in the standing pose
};

/// One joint: `limb` hangs on `parent`; the frame is given in the standing pose.
struct RagdollJointDesc {
    std::size_t limb;
    std::size_t parent;
    float anchor[3];
    float axis[3];                   // joint X (bending axis)
    float secondary[3];              // joint Y (twist along the limb)
    float xLow, xHigh;               // radians about joint X
    float yLimit;                    // +- radians about joint Y
    float zLimit;                    // +- radians about joint Z
    float spring, damper, maxForce;  // angular X and YZ drives
};

enum Limb : std::size_t {
    kHips,
    kSpine,
    kHead,
    kUpperArmL,
    kLowerArmL,
    kUpperArmR,
    kLowerArmR,
    kUpperLegL,
    kLowerLegL,
    kUpperLegR,
    kLowerLegR,
    kLimbCount
};

// 70.1 kg in all.
inline constexpr std::array<LimbDesc, kLimbCount> kLimbs{{
    {"hips", 0.12f, 0.30f, 12.0f, 0, 1.00f, 0},
    {"spine", 0.14f, 0.40f, 17.0f, 0, 1.33f, 0},
    {"head", 0.11f, 0.24f, 5.5f, 0, 1.68f, 0},
    {"upperArm.L", 0.05f, 0.30f, 2.2f, -0.24f, 1.33f, 0},
    {"lowerArm.L", 0.045f, 0.30f, 1.8f, -0.24f, 1.02f, 0},
    {"upperArm.R", 0.05f, 0.30f, 2.2f, 0.24f, 1.33f, 0},
    {"lowerArm.R", 0.045f, 0.30f, 1.8f, 0.24f, 1.02f, 0},
    {"upperLeg.L", 0.07f, 0.42f, 8.5f, -0.10f, 0.64f, 0},
    {"lowerLeg.L", 0.06f, 0.42f, 5.3f, -0.10f, 0.22f, 0},
    {"upperLeg.R", 0.07f, 0.42f, 8.5f, 0.10f, 0.64f, 0},
    {"lowerLeg.R", 0.06f, 0.42f, 5.3f, 0.10f, 0.22f, 0},
}};

inline constexpr std::array<RagdollJointDesc, kLimbCount - 1> kJoints{{
    {kSpine, kHips, {0, 1.15f, 0}, {1, 0, 0}, {0, 1, 0}, -0.5f, 0.8f, 0.5f, 0.4f, 2000, 10, 4000},
    {kHead, kSpine, {0, 1.55f, 0}, {1, 0, 0}, {0, 1, 0}, -0.6f, 0.6f, 0.8f, 0.5f, 1000, 10, 2000},
    {kUpperArmL,
     kSpine,
     {-0.24f, 1.48f, 0},
     {1, 0, 0},
     {0, 1, 0},
     -1.2f,
     2.0f,
     1.0f,
     1.2f,
     1000,
     10,
     2000},
    {kLowerArmL,
     kUpperArmL,
     {-0.24f, 1.175f, 0},
     {1, 0, 0},
     {0, 1, 0},
     0.0f,
     2.3f,
     0.8f,
     0.1f,
     1000,
     10,
     2000},
    {kUpperArmR,
     kSpine,
     {0.24f, 1.48f, 0},
     {1, 0, 0},
     {0, 1, 0},
     -1.2f,
     2.0f,
     1.0f,
     1.2f,
     1000,
     10,
     2000},
    {kLowerArmR,
     kUpperArmR,
     {0.24f, 1.175f, 0},
     {1, 0, 0},
     {0, 1, 0},
     0.0f,
     2.3f,
     0.8f,
     0.1f,
     1000,
     10,
     2000},
    {kUpperLegL,
     kHips,
     {-0.10f, 0.86f, 0},
     {1, 0, 0},
     {0, 1, 0},
     -1.6f,
     0.5f,
     0.4f,
     0.6f,
     3000,
     10,
     6000},
    {kLowerLegL,
     kUpperLegL,
     {-0.10f, 0.43f, 0},
     {1, 0, 0},
     {0, 1, 0},
     0.0f,
     2.2f,
     0.1f,
     0.1f,
     3000,
     10,
     6000},
    {kUpperLegR,
     kHips,
     {0.10f, 0.86f, 0},
     {1, 0, 0},
     {0, 1, 0},
     -1.6f,
     0.5f,
     0.4f,
     0.6f,
     3000,
     10,
     6000},
    {kLowerLegR,
     kUpperLegR,
     {0.10f, 0.43f, 0},
     {1, 0, 0},
     {0, 1, 0},
     0.0f,
     2.2f,
     0.1f,
     0.1f,
     3000,
     10,
     6000},
}};

/// Where ragdoll `i` of the pile stands: a 4 x 4 grid of columns 1.2 m apart, each new layer
/// 2.2 m higher, every ragdoll turned about Y by its own angle.
struct PilePlacement {
    float x, y, z;
    float yaw;  // radians
};

inline PilePlacement PileSlot(std::size_t i) {
    const std::size_t column = i % 16;
    const std::size_t layer = i / 16;
    return {(float(column % 4) - 1.5f) * 1.2f + 0.15f * float(layer % 3),
            0.05f + 2.2f * float(layer),
            (float(column / 4) - 1.5f) * 1.2f - 0.1f * float(layer % 2), 0.65f * float(i)};
}

/// Step length and step count of one measurement.
inline constexpr float kStep = 0.02f;
inline constexpr int kSteps = 500;

}  // namespace bench
