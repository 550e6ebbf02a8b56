// The renderer's matrices: placement, view and projections, the normal matrix under uneven
// scale, and agreement with the engine camera, so that what is drawn at a pixel is what a
// pointer ray through that pixel hits.
#include "app/gl/Mat4.h"

#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

namespace {

using desktop::Mat4;
using engine::Quat;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, const std::string& what, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(Mat4Test, TrsScalesThenTurnsThenPlaces) {
    Vec3 pos{1, 2, 3}, scale{2, 3, 4};
    Quat rot = Quat::Euler(30, 45, 60);
    Mat4 m = Mat4::Trs(pos, rot, scale);
    for (Vec3 p : {Vec3{1, 0, 0}, Vec3{0.3f, -2, 5}, Vec3{}}) {
        ExpectNear(m.TransformPoint(p), pos + rot * engine::Scale(p, scale), "point");
        ExpectNear(m.TransformDirection(p), rot * engine::Scale(p, scale), "direction");
    }
    // The same as the product of its parts.
    Mat4 parts = Mat4::Translation(pos) * Mat4::Rotation(rot) * Mat4::Scaling(scale);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], parts.m[i], 1e-5f) << i;
}

TEST(Mat4Test, ViewUndoesTheCameraPlacement) {
    Vec3 pos{4, -1, 7};
    Quat rot = Quat::Euler(10, -70, 5);
    Mat4 view = Mat4::View(pos, rot);
    ExpectNear(view.TransformPoint(pos), {}, "the eye is the origin");
    ExpectNear(view.TransformPoint(pos + rot * Vec3{0, 0, 3}), {0, 0, 3}, "forward is +z");
    ExpectNear(view.TransformPoint(pos + rot * Vec3{1, 2, 0}), {1, 2, 0}, "right and up stay");
    Mat4 both = view * Mat4::Trs(pos, rot, Vec3::One());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(both.m[i], Mat4::Identity().m[i], 1e-5f) << i;
}

TEST(Mat4Test, ProjectionsMapTheirVolumeToTheUnitCube) {
    Mat4 p = Mat4::Perspective(90, 2, 0.5f, 100);
    ExpectNear(p.TransformPoint({0, 0, 0.5f}), {0, 0, -1}, "near centre");
    ExpectNear(p.TransformPoint({0, 0, 100}), {0, 0, 1}, "far centre", 1e-3f);
    // At fov 90 the view is as high as it is deep, and twice as wide at aspect 2.
    ExpectNear(p.TransformPoint({20, 10, 10}), {1, 1, p.TransformPoint({0, 0, 10}).z},
               "top right corner");
    Mat4 o = Mat4::Orthographic(4, 2, 1, 11);
    ExpectNear(o.TransformPoint({-4, 2, 1}), {-1, 1, -1}, "near top left");
    ExpectNear(o.TransformPoint({4, -2, 11}), {1, -1, 1}, "far bottom right");
}

TEST(Mat4Test, NormalMatrixKeepsNormalsAtRightAnglesUnderUnevenScale) {
    Mat4 m = Mat4::Trs({1, 1, 1}, Quat::Euler(20, 30, 40), {1, 5, 0.5f});
    // A slanted surface: tangent t, normal n, in the mesh's own space.
    Vec3 n = Vec3{1, 1, 0}.Normalized(), t = Vec3{1, -1, 0}.Normalized();
    Vec3 worldT = m.TransformDirection(t);
    Vec3 worldN = desktop::NormalMatrix(m) * n;
    EXPECT_NEAR(engine::Dot(worldT, worldN), 0, 1e-4f);
    // The plain linear part would tilt it.
    EXPECT_GT(std::fabs(engine::Dot(worldT, m.TransformDirection(n))), 0.1f);
    // A collapsed scale does not divide by zero.
    desktop::Mat3 flat = desktop::NormalMatrix(Mat4::Scaling({1, 0, 1}));
    for (float v : flat.m) EXPECT_TRUE(std::isfinite(v));
}

class Mat4CameraTest : public testing_support::EngineFixture {
protected:
    Mat4CameraTest() { engine::Screen::SetSize(540, 960); }
};

TEST_F(Mat4CameraTest, DrawnWhereTheEngineCameraSeesIt) {
    auto* o = Create("Camera");
    o->GetTransform().SetPosition({0, 2.2f, -7.5f});
    o->GetTransform().SetEulerAngles({8, 15, 0});
    auto* cam = o->AddComponent<engine::Camera>();
    cam->fieldOfView = 60;
    const engine::Transform& t = cam->GetTransform();
    Mat4 vp =
        Mat4::Perspective(cam->fieldOfView, cam->Aspect(), cam->nearClipPlane, cam->farClipPlane) *
        Mat4::View(t.Position(), t.Rotation());
    for (Vec3 world : {Vec3{0, 1, 0}, Vec3{-1.5f, 0.2f, 2}, Vec3{3, 4, 10}}) {
        Vec3 ndc = vp.TransformPoint(world);
        Vec3 viewport = cam->WorldToViewportPoint(world);
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
    }
    cam->orthographic = true;
    Mat4 ortho = Mat4::Orthographic(cam->orthographicSize * cam->Aspect(), cam->orthographicSize,
                                    cam->nearClipPlane, cam->farClipPlane) *
                 Mat4::View(t.Position(), t.Rotation());
    Vec3 world{1, 2, 3};
    Vec3 ndc = ortho.TransformPoint(world);
    Vec3 viewport = cam->WorldToViewportPoint(world);
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
}

}  // namespace
