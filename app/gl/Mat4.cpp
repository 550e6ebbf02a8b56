/*
 * Builds and applies the renderer's matrices, which act on column vectors. A default Mat4 is the
 * identity, so most builders write only the elements that differ. Trs places models, View and the
 * two projections carry points on to clip space, and in a product the rightmost matrix acts first,
 * as in projection * view * model. NormalMatrix derives the matching transform for normals from a
 * model matrix.
 */
#include "app/gl/Mat4.h"

#include <cmath>
#include <numbers>

namespace desktop {

using engine::Quat;
using engine::Vec3;

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotation(Quat q) {
    // Columns are the images of the unit axes; this keeps the quaternion's own conventions.
    Vec3 cols[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.At(0, c) = cols[c].x;
        r.At(1, c) = cols[c].y;
        r.At(2, c) = cols[c].z;
    }
    return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::Trs(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r = Rotation(rotation);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns equals multiplying by a scale matrix on the right, without a full
        // product.
        r.At(row, 0) *= scale.x;
        r.At(row, 1) *= scale.y;
        r.At(row, 2) *= scale.z;
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // The inverse of a rigid placement: transpose the rotation, rotate the negated position.
    Quat inv = rotation.Inverse();
    Mat4 r = Rotation(inv);
    Vec3 t = inv * (-position);
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    // Dividing by 360 halves the angle and converts it to radians in one step: 90 degrees gives
    // tan(45°), so t = 1.
    float t = 1.f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.f);
    Mat4 r;
    // Clears the identity's ones; a 1 left at (3, 3) would be added to w.
    r.m = {};
    r.At(0, 0) = t / aspect;
    r.At(1, 1) = t;
    r.At(2, 2) = (f + n) / (f - n);
    r.At(2, 3) = -2.f * f * n / (f - n);
    // w takes view z itself, positive in front of the camera. With n = 1 and f = 3, rows 2 and 3
    // give z = 1 a depth of (2 - 3) / 1 = -1 and z = 3 a depth of (6 - 3) / 3 = 1.
    r.At(3, 2) = 1;
    return r;
}

// w stays 1, so size does not change with depth. With n = 1 and f = 5, depth is 0.5z - 1.5, which
// runs from -1 to 1.
Mat4 Mat4::Orthographic(float halfWidth, float halfHeight, float n, float f) {
    Mat4 r;
    r.At(0, 0) = 1.f / halfWidth;
    r.At(1, 1) = 1.f / halfHeight;
    r.At(2, 2) = 2.f / (f - n);
    r.At(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    float v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = At(row, 0) * p.x + At(row, 1) * p.y + At(row, 2) * p.z + At(row, 3);
    // A w near zero is replaced by a tiny positive one, giving huge coordinates instead of a
    // division by zero. Negative w is kept, so points behind a perspective camera come out
    // mirrored.
    float w = std::fabs(v[3]) > 1e-12f ? v[3] : 1e-12f;
    return {v[0] / w, v[1] / w, v[2] / w};
}

// The result is not normalised: any scale in the matrix changes its length.
Vec3 Mat4::TransformDirection(Vec3 d) const {
    return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z,
            At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
            At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
}

Vec3 Mat3::operator*(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Mat3 NormalMatrix(const Mat4& a) {
    // The inverse transpose equals the cofactor matrix divided by the determinant.
    auto e = [&](int r, int c) { return a.At(r, c); };
    // The cyclic order of the indices already carries each cofactor's sign, so no separate minus
    // signs are needed.
    float c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    float c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    float c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    float c10 = e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2);
    float c11 = e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0);
    float c12 = e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1);
    float c20 = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
    float c21 = e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2);
    float c22 = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    float det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
    Mat3 r;
    // The determinant is a volume, so very small models count as degenerate too: a uniform scale
    // of 0.00005 gives about 1.25e-13 and yields the identity.
    if (std::fabs(det) < 1e-12f) return r;
    float k = 1.f / det;
    // Column-major storage of the cofactor matrix C (row r, column c at m[c * 3 + r]).
    r.m = {c00 * k, c10 * k, c20 * k, c01 * k, c11 * k, c21 * k, c02 * k, c12 * k, c22 * k};
    return r;
}

}  // namespace desktop
