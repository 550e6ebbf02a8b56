#pragma once
#include <string>

#include "engine/math/Vec3.h"

namespace Kestrelan::Tools {

/// Component-wise helpers over two- and three-component vectors, and Euler-angle arithmetic.
class VectorExtensions {
public:
    VectorExtensions() = delete;

    // The vector with one component replaced (With* and Replace*Only are the same).
    static engine::Vec2 WithX(engine::Vec2 vector, float value) { return {value, vector.y}; }
    static engine::Vec2 WithY(engine::Vec2 vector, float value) { return {vector.x, value}; }
    static engine::Vec3 WithX(engine::Vec3 vector, float value) {
        return {value, vector.y, vector.z};
    }
    static engine::Vec3 WithY(engine::Vec3 vector, float value) {
        return {vector.x, value, vector.z};
    }
    static engine::Vec3 WithZ(engine::Vec3 vector, float value) {
        return {vector.x, vector.y, value};
    }
    static engine::Vec2 ReplaceXOnly(engine::Vec2 v, float value) { return WithX(v, value); }
    static engine::Vec2 ReplaceYOnly(engine::Vec2 v, float value) { return WithY(v, value); }
    static engine::Vec3 ReplaceXOnly(engine::Vec3 v, float value) { return WithX(v, value); }
    static engine::Vec3 ReplaceYOnly(engine::Vec3 v, float value) { return WithY(v, value); }
    static engine::Vec3 ReplaceZOnly(engine::Vec3 v, float value) { return WithZ(v, value); }

    // One component increased by `value`.
    static engine::Vec2 PlusX(engine::Vec2 vector, float value) {
        return {vector.x + value, vector.y};
    }
    static engine::Vec2 PlusY(engine::Vec2 vector, float value) {
        return {vector.x, vector.y + value};
    }
    static engine::Vec3 PlusX(engine::Vec3 vector, float value) {
        return {vector.x + value, vector.y, vector.z};
    }
    static engine::Vec3 PlusY(engine::Vec3 vector, float value) {
        return {vector.x, vector.y + value, vector.z};
    }
    static engine::Vec3 PlusZ(engine::Vec3 vector, float value) {
        return {vector.x, vector.y, vector.z + value};
    }

    // One component multiplied by `value`.
    static engine::Vec2 TimesX(engine::Vec2 vector, float value) {
        return {vector.x * value, vector.y};
    }
    static engine::Vec2 TimesY(engine::Vec2 vector, float value) {
        return {vector.x, vector.y * value};
    }
    static engine::Vec3 TimesX(engine::Vec3 vector, float value) {
        return {vector.x * value, vector.y, vector.z};
    }
    static engine::Vec3 TimesY(engine::Vec3 vector, float value) {
        return {vector.x, vector.y * value, vector.z};
    }
    static engine::Vec3 TimesZ(engine::Vec3 vector, float value) {
        return {vector.x, vector.y, vector.z * value};
    }

    /// (x, y) of a three-component vector.
    static engine::Vec2 To2(engine::Vec3 vector) { return {vector.x, vector.y}; }
    /// otherVector - vector.
    static engine::Vec2 Difference(engine::Vec2 vector, engine::Vec2 otherVector) {
        return otherVector - vector;
    }
    static engine::Vec3 Difference(engine::Vec3 vector, engine::Vec3 otherVector) {
        return otherVector - vector;
    }
    /// Rotated counter-clockwise by `degrees`.
    static engine::Vec2 Rotate(engine::Vec2 vector, float degrees);

    /// "<color=green>YES</color>" for true, "<color=red>NO</color>" for false.
    static std::string ToStringColor(bool value);

    /// Each component above 180 loses 360, each below -180 gains 360 (one step only).
    static engine::Vec3 NormalizeAngle(engine::Vec3 eulerAngle);
    /// `angle` brought into [-360, 360] by steps of 360, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    /// The signed per-axis angle from `eulerA` to `eulerB`, each in [-180, 180].
    static engine::Vec3 AngleFormOtherEuler(engine::Vec3 eulerA, engine::Vec3 eulerB);
    /// The Euler-angle difference between two look directions (world up); zero when either
    /// direction is (nearly) zero.
    static engine::Vec3 AngleFormOtherDirection(engine::Vec3 directionA, engine::Vec3 directionB);
    /// The same with an explicit up direction.
    static engine::Vec3 AngleFormOtherDirection(engine::Vec3 directionA, engine::Vec3 directionB,
                                                engine::Vec3 up);
};

}  // namespace Kestrelan::Tools
