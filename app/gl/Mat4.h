#pragma once
// 4x4 matrices for the renderer, column-major as OpenGL reads them. View space follows the
// engine's camera: +X right, +Y up, +Z forward (into the screen), so projections map +Z depth.
#include <array>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace desktop {

struct Mat4 {
    /// Element (row r, column c) is m[c * 4 + r].
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// Element access by row and column.
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    /// The sixteen floats in the order glUniformMatrix4fv takes them.
    const float* Data() const { return m.data(); }

    static Mat4 Identity() { return {}; }
    /// Moves by `t`.
    static Mat4 Translation(engine::Vec3 t);
    /// Turns by `q`, the quaternion's own conventions kept.
    static Mat4 Rotation(engine::Quat q);
    /// Scales each axis.
    static Mat4 Scaling(engine::Vec3 s);
    /// Translation * rotation * scale: scale first, then turn, then place.
    static Mat4 Trs(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale);
    /// The world-to-view matrix of a camera placed at `position` turned by `rotation`.
    static Mat4 View(engine::Vec3 position, engine::Quat rotation);
    /// Perspective projection; vertical field of view in degrees, depth `near`..`far` to -1..1.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    /// Parallel projection of the box |x| <= halfWidth, |y| <= halfHeight, near <= z <= far.
    static Mat4 Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);

    /// `o` first, then this.
    Mat4 operator*(const Mat4& o) const;
    /// The point after this transform, divided by w.
    engine::Vec3 TransformPoint(engine::Vec3 p) const;
    /// The direction after the linear part (no translation).
    engine::Vec3 TransformDirection(engine::Vec3 d) const;
};

/// 3x3 matrix (column-major), used for normals.
struct Mat3 {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    float At(int row, int col) const { return m[col * 3 + row]; }
    /// The nine floats in the order glUniformMatrix3fv takes them.
    const float* Data() const { return m.data(); }
    /// The vector after this matrix.
    engine::Vec3 operator*(engine::Vec3 v) const;
};

/// Inverse transpose of the upper 3x3 of `model`: turns normals correctly under uneven scale.
/// A degenerate (zero-scale) matrix gives the identity.
Mat3 NormalMatrix(const Mat4& model);

}  // namespace desktop
