/*
 * Draws a frame of the 3D scene with OpenGL: a shadow map seen from the light, then the sky, the
 * solid items, the see-through items and the lines. MainView and MainLight turn the engine's
 * camera and light into plain structs, which Render takes together with the draw list. Init must
 * succeed, with a GL context current, before Render runs, because it builds the programs, meshes
 * and shadow target used there. The passes hand GL state on to one another, such as culling and
 * depth writes, so their order matters.
 */
#include "desktop/SceneRenderer.h"

#include "desktop/LineMesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "core/Engine.h"
#include "render/Camera.h"
#include "render/VirtualCamera.h"
#include "scene/Transform.h"

namespace desktop {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kShadowDistance = 20;  // metres in front of the camera that receive shadows
// The haze follows a smoothstep over the distance from the camera: at 20 units, (20 - 6) / 28 =
// 0.5, so a surface is half fog colour, about where the shadows end.
constexpr float kFogStart = 6, kFogEnd = 34;

// Locations 0 and 1 must match the pointers set in Upload. vLocal is the position before uModel is
// applied, so patterns move and turn with the item instead of sliding over it.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Colours are lit in linear light and converted for display at the end. The wrapped diffuse gives
// 0.25 / 1.25 = 0.2 at a right angle to the light and reaches 0 at a cosine of -0.25. Gloss runs
// from 2^3 = 8 at smoothness 0 to 2^10 = 1024 at 1. The shoulder leaves values up to 0.85 alone
// and turns 1.85 into 1.85 / 1.9, about 0.97. Points past the sides or far end of the light's box
// count as lit. uPattern 1 is stripes, 2 dots and 3 a checker; other values leave the colour
// plain.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
uniform int uPattern;
out vec4 fragColor;
uniform vec4 uColor;
uniform float uSmoothness;
uniform int uGround;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform mat4 uLightViewProjection;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uNormalOffset;

vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }

// Box-filtered checker: tiles without shimmering in the distance.
float Checker(vec2 p) {
    vec2 w = max(fwidth(p), vec2(1e-4));
    vec2 i = 2.0 * (abs(fract((p - 0.5 * w) * 0.5) - 0.5) - abs(fract((p + 0.5 * w) * 0.5) - 0.5)) / w;
    return 0.5 - 0.5 * i.x * i.y;
}

float Shadow(vec3 n) {
    // Sampled a little off the surface along its normal, which keeps surfaces from shadowing
    // themselves without lifting contact shadows off the floor.
    vec4 p = uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // Four bilinear comparisons a texel apart: a soft edge at a quarter of a 3 x 3 filter's cost.
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, i < 2 ? -0.75 : 0.75) * uShadowTexel;
        sum += texture(uShadowMap, vec3(s.xy + o, s.z - 0.0006));
    }
    return sum * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = ToLinear(uColor.rgb);
    // Tiles on the floor's top only; its sides stay plain.
    if (uGround == 1) albedo *= mix(1.0, mix(0.9, 1.0, Checker(vWorld.xz / 1.5)), smoothstep(0.6, 0.9, n.y));
    // Material patterns in the mesh's own units, so they follow the body part.
    if (uPattern == 1) albedo *= mix(0.35, 1.0, step(0.5, fract(vLocal.y * 3.0)));
    if (uPattern == 2) albedo = mix(albedo, vec3(0.9), 0.8 * step(length(fract(vLocal.xy * 2.5 + vLocal.z * 1.25) - 0.5), 0.22));
    if (uPattern == 3) albedo *= mix(0.55, 1.0, Checker(vLocal.xy * 4.0 + vLocal.z * 4.0));
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float nl = dot(n, uToLight);
    // Wrapped diffuse: light bends a little past the terminator, which reads as soft material.
    float diffuse = max((nl + 0.25) / 1.25, 0.0);
    float shadow = mix(1.0, Shadow(n), smoothstep(-0.35, 0.1, nl));
    float sky = n.y * 0.5 + 0.5;
    vec3 ambient = uAmbient * mix(vec3(0.42, 0.40, 0.38), vec3(1.12, 1.14, 1.22), sky);
    vec3 halfway = normalize(uToLight + toEye);
    float gloss = exp2(3.0 + 7.0 * uSmoothness);
    float specular = pow(max(dot(n, halfway), 0.0), gloss) * uSmoothness * 0.45 * step(0.0, nl);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.35;
    vec3 color = albedo * (ambient + uLightColor * diffuse * shadow) + uLightColor * specular * shadow
               + rim * uSkyColor * (0.35 + 0.65 * sky) * albedo;
    float fog = smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPosition));
    color = mix(color, uFogColor, fog);
    // A gentle shoulder so bright sunlit colours do not clip flat.
    color = color / (1.0 + max(color - 0.85, 0.0) * 0.9);
    // Half a step of noise hides the 8-bit bands of smooth gradients.
    float dither = (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
    fragColor = vec4(ToDisplay(color) + dither, uColor.a);
}
)";

// Reads attribute 0 only, so the shadow pass can use the same vertex arrays as the lit pass.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// Nothing to output: the rasteriser supplies the depth, and the shadow target has no colour
// buffer.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The corners (-1, -1), (3, -1) and (-1, 3) come from gl_VertexID, so no vertex buffer is needed;
// whatever lies beyond 1 is clipped away.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vNdc * uTanHalf gives the view ray at depth 1, and uCameraRotation turns it into world space.
// Above the horizon the blend depends on the ray's height alone, and the power 0.55 makes it rise
// quickly: a height of 0.25 is already about 47% zenith.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat3 uCameraRotation;
uniform vec2 uTanHalf;
uniform vec3 uZenith;
uniform vec3 uHorizon;
void main() {
    vec3 dir = normalize(uCameraRotation * vec3(vNdc * uTanHalf, 1.0));
    float up = max(dir.y, 0.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.55));
    c = mix(c, uHorizon * 0.92, smoothstep(0.0, -0.2, dir.y));
    float dither = (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
    fragColor = vec4(pow(c, vec3(1.0 / 2.2)) + dither, 1.0);
}
)";

// Has no model matrix, since BuildRibbon's triangles are already in world space.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
out vec3 vWorld;
void main() {
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec3 vWorld;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
void main() {
    // Lines are unlit (ropes, trails, aim guides); only the distance haze applies.
    vec3 c = pow(uColor.rgb, vec3(2.2));
    c = mix(c, uFogColor, smoothstep(uFog.x, uFog.y, length(vWorld - uCameraPosition)));
    fragColor = vec4(pow(c, vec3(1.0 / 2.2)), uColor.a);
}
)";

// GL answers -1 for a name the linked program does not use and ignores values set at -1, so a
// misspelt name passes silently. Each call is a lookup by string, so locations needed per item are
// fetched once before the loops.
GLint U(GLuint program, const char* name) {
    return gl::GetUniformLocation(program, name);
}

// Scales the three channels by k and drops alpha. No gamma curve is applied, so light colours
// reach the shader as they are stored.
Vec3 Linear(engine::Color c, float k = 1) {
    return {c.r * k, c.g * k, c.b * k};
}

// The columns are the rotated right, up and forward axes, stored one column after another, which
// is the layout the uniform call takes with transpose set to GL_FALSE.
Mat3 RotationMatrix(Quat q) {
    Mat3 r;
    Vec3 cols[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    for (int c = 0; c < 3; ++c) {
        r.m[c * 3 + 0] = cols[c].x;
        r.m[c * 3 + 1] = cols[c].y;
        r.m[c * 3 + 2] = cols[c].z;
    }
    return r;
}

// The clamps keep the near plane in front of the eye and the two planes apart: near 0 with far 0
// becomes 0.01 and 0.11. LightViewProjection repeats them, so change both together.
Mat4 Projection(const ViewSetup& v, float aspect) {
    float n = std::max(v.nearPlane, 0.01f), f = std::max(v.farPlane, n + 0.1f);
    if (v.orthographic)
        return Mat4::Orthographic(v.orthographicSize * aspect, v.orthographicSize, n, f);
    return Mat4::Perspective(v.fieldOfView, aspect, n, f);
}

const Vec3 kZenith{0.36f, 0.55f, 0.82f};
const Vec3 kHorizon{0.80f, 0.86f, 0.92f};

}  // namespace

// The view matrix stands on the right because it is applied first: the shaders multiply column
// vectors from the left.
Mat4 ViewProjection(const ViewSetup& view, float aspect) {
    return Projection(view, aspect) * Mat4::View(view.position, view.rotation);
}

// Takes a copy of the main camera's values, so Render does not depend on the engine's camera
// object. Without a main camera only the rotation is set and the rest keeps ViewSetup's defaults.
ViewSetup MainView() {
    ViewSetup v;
    if (engine::Camera* cam = engine::Camera::Main()) {
        const engine::Transform& t = cam->GetTransform();
        v.position = t.Position();
        v.rotation = t.Rotation();
        v.fieldOfView = cam->fieldOfView;
        v.nearPlane = cam->nearClipPlane;
        v.farPlane = cam->farClipPlane;
        v.orthographic = cam->orthographic;
        v.orthographicSize = cam->orthographicSize;
    } else {
        v.rotation = Quat::Euler(10, 0, 0);
    }
    return v;
}

LightSetup MainLight() {
    LightSetup l;
    if (!engine::Engine::Exists()) return l;
    engine::Light* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&](engine::Scene& s) {
        // The callback cannot end the loop, so this test keeps a later scene's light from
        // replacing the first one found.
        if (!found) found = s.FindObjectOfType<engine::Light>();
    });
    if (found) {
        l.direction = found->GetTransform().Forward();
        l.color = found->color;
        l.intensity = found->intensity;
        l.ambient = found->ambient;
    }
    return l;
}

// The GL context must still be current. After an Init that stopped halfway, the names of meshes
// not uploaded have to be 0, which GL's delete calls skip.
SceneRenderer::~SceneRenderer() {
    for (Mesh* m : {&box_, &sphere_, &cylinder_, &plane_}) {
        gl::DeleteVertexArrays(1, &m->vao);
        gl::DeleteBuffers(1, &m->vbo);
        gl::DeleteBuffers(1, &m->ebo);
    }
    for (auto& [key, m] : capsules_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ebo);
    }
    if (skyVao_) gl::DeleteVertexArrays(1, &skyVao_);
    if (lineVao_) gl::DeleteVertexArrays(1, &lineVao_);
    if (lineVbo_) gl::DeleteBuffers(1, &lineVbo_);
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    for (GLuint p : {lit_, depth_, sky_, line_})
        if (p) gl::DeleteProgram(p);
}

// Stops at the first failure with the reason in error; whatever was made by then is left to the
// destructor.
bool SceneRenderer::Init(std::string& error) {
    if (!(lit_ = gl::BuildProgram(kLitVertex, kLitFragment, error))) return false;
    if (!(depth_ = gl::BuildProgram(kDepthVertex, kDepthFragment, error))) return false;
    if (!(sky_ = gl::BuildProgram(kSkyVertex, kSkyFragment, error))) return false;
    if (!(line_ = gl::BuildProgram(kLineVertex, kLineFragment, error))) return false;
    gl::GenVertexArrays(1, &lineVao_);
    gl::BindVertexArray(lineVao_);
    gl::GenBuffers(1, &lineVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    // The pointer records the buffer bound at this moment, so lineVbo_ is bound first. DrawLines
    // can later give that buffer new storage without setting the pointer again.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    gl::EnableVertexAttribArray(0);
    gl::BindVertexArray(0);
    box_ = Upload(MakeBox());
    sphere_ = Upload(MakeSphere());
    cylinder_ = Upload(MakeCylinder());
    plane_ = Upload(MakePlane());
    // Holds no attributes, but the core profile does not draw without a vertex array bound.
    gl::GenVertexArrays(1, &skyVao_);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, sampler2DShadow returns how much of the sample is lit instead of a
    // depth, and linear filtering blends neighbouring comparisons. LEQUAL means lit when the point
    // is no farther from the light than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &shadowFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, so the draw and read buffers must not name one, or the
    // framebuffer would be incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// The vertex array remembers the element buffer and both attribute pointers, so a draw needs only
// m.vao bound. It is unbound at the end so that later buffer bindings do not change it. The caller
// takes over the three GL names.
SceneRenderer::Mesh SceneRenderer::Upload(const MeshData& data) {
    Mesh m;
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &m.ebo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(1);
    gl::BindVertexArray(0);
    m.count = static_cast<GLsizei>(data.indices.size());
    return m;
}

const SceneRenderer::Mesh& SceneRenderer::MeshFor(const DrawItem& item) {
    switch (item.mesh) {
        case engine::PrimitiveMesh::Box:
            return box_;
        case engine::PrimitiveMesh::Sphere:
            return sphere_;
        case engine::PrimitiveMesh::Cylinder:
            return cylinder_;
        case engine::PrimitiveMesh::Plane:
            return plane_;
        case engine::PrimitiveMesh::Capsule:
            break;
    }
    // Short capsules use the sphere, so MakeCapsule is not asked for a height below 1.
    if (item.capsuleHeight <= 1.f) return sphere_;
    // Heights are rounded to steps of 1/20 so that similar capsules share a mesh: 1.83 * 20 = 36.6
    // gives key 37, built as 1.85. The cap at 50 keeps keys at 1000 or below, which bounds the
    // cache.
    int key = static_cast<int>(std::lround(std::min(item.capsuleHeight, 50.f) * 20.f));
    auto it = capsules_.find(key);
    if (it == capsules_.end())
        it = capsules_.emplace(key, Upload(MakeCapsule(static_cast<float>(key) / 20.f))).first;
    return it->second;
}

// Turns the eight corners of the view volume, cut off at kShadowDistance, into light space and
// wraps an orthographic box around them. It also sets shadowTexelWorld_, so it has to run before
// the lit pass reads that.
Mat4 SceneRenderer::LightViewProjection(const ViewSetup& view, const LightSetup& light,
                                        float aspect) {
    // Fit the light's box around the part of the view that receives shadows.
    float n = std::max(view.nearPlane, 0.01f),
          f = std::min(std::max(view.farPlane, n + 0.1f), kShadowDistance);
    // Dividing by 360 rather than 180 gives half the angle: 60 degrees yields tan 30 = 0.577, so
    // at distance 20 the view reaches about 11.5 units above and below its axis.
    float tanY = std::tan(view.fieldOfView * std::numbers::pi_v<float> / 360.f),
          tanX = tanY * aspect;
    Vec3 dir = light.direction.Normalized();
    // A unit vector has squared length 1, so less than 0.5 means there was no usable direction.
    if (dir.SqrLength() < 0.5f) dir = Vec3::Down();
    // Up is nearly parallel to a steep light and would leave the roll undefined, so Forward takes
    // its place beyond 0.99.
    Quat lightRot =
        Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    Quat toLight = lightRot.Inverse();
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (float d : {n, f})
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) {
                Vec3 local = view.orthographic ? Vec3{sx * view.orthographicSize * aspect,
                                                      sy * view.orthographicSize, d}
                                               : Vec3{sx * tanX * d, sy * tanY * d, d};
                Vec3 ls = toLight * (view.position + view.rotation * local);
                lo = {std::min(lo.x, ls.x), std::min(lo.y, ls.y), std::min(lo.z, ls.z)};
                hi = {std::max(hi.x, ls.x), std::max(hi.y, ls.y), std::max(hi.z, ls.z)};
            }
    // Square texels, snapped to whole texels so a still camera keeps still shadow edges.
    float half = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + 0.5f;
    // With a 1024 map and a half of 16, a texel covers 32 / 1024 = 0.03125 units.
    float texel = 2.f * half / static_cast<float>(shadowSize_);
    shadowTexelWorld_ = texel;
    Vec3 c = (lo + hi) * 0.5f;
    // At that texel size 1.05 / 0.03125 = 33.6 snaps to 33 texels, or 1.03125. The extra 0.5 in
    // half makes up for the shift, which is less than one texel.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float behind = 40;  // casters between the light and the fitted box
    // With lo.z = -5 and hi.z = 15 the eye sits at -45 and the far plane at 20 + 40 = 60, which
    // ends exactly at 15. Casters more than 40 units in front of the box are clipped.
    Vec3 eyeLs{c.x, c.y, lo.z - behind};
    Mat4 viewM = Mat4::View(lightRot * eyeLs, lightRot);
    return Mat4::Orthographic(half, half, 0, hi.z - lo.z + behind) * viewM;
}

// Runs straight after the clear and writes no depth, so everything drawn later covers it. Culling
// must be off, as the shadow pass leaves it: the triangle winds counter-clockwise and would be
// dropped under Render's clockwise front face.
void SceneRenderer::DrawSky(const ViewSetup& view, float aspect) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    gl::UseProgram(sky_);
    // An orthographic view has no opening angle, so a fixed 0.3 still gives the sky some gradient.
    float tanY =
        view.orthographic ? 0.3f : std::tan(view.fieldOfView * std::numbers::pi_v<float> / 360.f);
    Mat3 r = RotationMatrix(view.rotation);
    gl::UniformMatrix3fv(U(sky_, "uCameraRotation"), 1, GL_FALSE, r.Data());
    gl::Uniform2f(U(sky_, "uTanHalf"), tanY * aspect, tanY);
    gl::Uniform3f(U(sky_, "uZenith"), kZenith.x, kZenith.y, kZenith.z);
    gl::Uniform3f(U(sky_, "uHorizon"), kHorizon.x, kHorizon.y, kHorizon.z);
    gl::BindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Builds the ribbons of all lines into one array, uploads it once and then draws line by line,
// because the colour is a uniform. Ribbons are built from the camera's position and so are made
// anew for each frame.
void SceneRenderer::DrawLines(const Mat4& viewProj, const ViewSetup& view,
                              const std::vector<LineDraw>& lines) {
    if (lines.empty()) return;
    std::vector<Vec3> vertices;
    std::vector<std::pair<GLint, GLsizei>> ranges;
    for (const LineDraw& l : lines) {
        std::vector<Vec3> ribbon = BuildRibbon(l.points, l.startWidth, l.endWidth, view.position);
        // Added even for an empty ribbon, which keeps ranges[i] in step with lines[i] in the draw
        // loop.
        ranges.push_back(
            {static_cast<GLint>(vertices.size()), static_cast<GLsizei>(ribbon.size())});
        vertices.insert(vertices.end(), ribbon.begin(), ribbon.end());
    }
    if (vertices.empty()) return;
    gl::BindVertexArray(lineVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    // Capacity counts vertices, not bytes, and grows to double the need: 300 vertices that do not
    // fit get room for 600, so a later frame with 500 allocates nothing.
    if (vertices.size() > lineCapacity_) {
        lineCapacity_ = vertices.size() * 2;
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_ * sizeof(Vec3)),
                       nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vec3)),
                      vertices.data());
    gl::UseProgram(line_);
    gl::UniformMatrix4fv(U(line_, "uViewProjection"), 1, GL_FALSE, viewProj.Data());
    gl::Uniform3f(U(line_, "uCameraPosition"), view.position.x, view.position.y, view.position.z);
    Vec3 fog{std::pow(kHorizon.x, 2.2f), std::pow(kHorizon.y, 2.2f), std::pow(kHorizon.z, 2.2f)};
    gl::Uniform3f(U(line_, "uFogColor"), fog.x, fog.y, fog.z);
    gl::Uniform2f(U(line_, "uFog"), kFogStart, kFogEnd);
    const GLint uColor = U(line_, "uColor");
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: 0.4 over 1 gives 0.4 + 0.6 = 1,
    // where the colour factors would give 0.16 + 0.6 = 0.76.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Ribbons are to be seen from both sides, whichever way their triangles wind.
    glDisable(GL_CULL_FACE);
    for (size_t i = 0; i < lines.size(); ++i) {
        const engine::Color& c = lines[i].color;
        gl::Uniform4f(uColor, c.r, c.g, c.b, c.a);
        glDrawArrays(GL_TRIANGLES, ranges[i].first, ranges[i].second);
    }
    glDisable(GL_BLEND);
    gl::BindVertexArray(0);
}

// Draws to the default framebuffer, whatever was bound before, and leaves it bound with the
// viewport at width by height.
void SceneRenderer::Render(int width, int height, const ViewSetup& view, const LightSetup& light,
                           const FrameDraws& draws) {
    const std::vector<DrawItem>& items = draws.items;
    // The floor of 1 avoids a division by zero when the window has no height.
    const float aspect =
        static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    const Mat4 lightVp = LightViewProjection(view, light, aspect);

    // Shadow map.
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a mesh cast, so a flat plane throws a shadow whichever way it faces the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on steep slopes. Together with the
    // shader's normal offset this keeps lit surfaces from shadowing themselves.
    glPolygonOffset(1.5f, 3.f);
    gl::UseProgram(depth_);
    gl::UniformMatrix4fv(U(depth_, "uViewProjection"), 1, GL_FALSE, lightVp.Data());
    const GLint depthModel = U(depth_, "uModel");
    for (const DrawItem& item : items) {
        // The map knows only blocked or not, so an item at alpha 0.6 casts a full shadow and one
        // at 0.4 casts none.
        if (!item.castShadows || item.color.a < 0.5f) continue;
        const Mesh& mesh = MeshFor(item);
        gl::UniformMatrix4fv(depthModel, 1, GL_FALSE, item.model.Data());
        gl::BindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);

    // The view.
    glViewport(0, 0, width, height);
    glClearColor(kHorizon.x, kHorizon.y, kHorizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSky(view, aspect);

    const Mat4 viewProj = ViewProjection(view, aspect);
    gl::UseProgram(lit_);
    gl::UniformMatrix4fv(U(lit_, "uViewProjection"), 1, GL_FALSE, viewProj.Data());
    gl::UniformMatrix4fv(U(lit_, "uLightViewProjection"), 1, GL_FALSE, lightVp.Data());
    Vec3 toLight = -light.direction.Normalized();
    gl::Uniform3f(U(lit_, "uToLight"), toLight.x, toLight.y, toLight.z);
    Vec3 lc = Linear(light.color, light.intensity);
    gl::Uniform3f(U(lit_, "uLightColor"), lc.x, lc.y, lc.z);
    Vec3 amb = Linear(light.ambient);
    gl::Uniform3f(U(lit_, "uAmbient"), amb.x, amb.y, amb.z);
    gl::Uniform3f(U(lit_, "uCameraPosition"), view.position.x, view.position.y, view.position.z);
    auto lin = [](Vec3 c) {
        return Vec3{std::pow(c.x, 2.2f), std::pow(c.y, 2.2f), std::pow(c.z, 2.2f)};
    };
    Vec3 fog = lin(kHorizon), sky = lin(kZenith);
    gl::Uniform3f(U(lit_, "uFogColor"), fog.x, fog.y, fog.z);
    gl::Uniform3f(U(lit_, "uSkyColor"), sky.x, sky.y, sky.z);
    gl::Uniform2f(U(lit_, "uFog"), kFogStart, kFogEnd);
    // In texture coordinates, where the whole map is 1 wide; uNormalOffset below is in world
    // units.
    gl::Uniform1f(U(lit_, "uShadowTexel"), 1.f / static_cast<float>(shadowSize_));
    // One and a half shadow texels, so the offset grows with the fitted box: a texel of 0.03125
    // gives about 0.047 units.
    gl::Uniform1f(U(lit_, "uNormalOffset"), shadowTexelWorld_ * 1.5f);
    gl::ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    gl::Uniform1i(U(lit_, "uShadowMap"), 0);
    const GLint uModel = U(lit_, "uModel"), uNormal = U(lit_, "uNormalMatrix"),
                uColor = U(lit_, "uColor"), uSmooth = U(lit_, "uSmoothness"),
                uGround = U(lit_, "uGround"), uPattern = U(lit_, "uPattern");

    auto draw = [&](const DrawItem& item) {
        const Mesh& mesh = MeshFor(item);
        // Normals need their own matrix, because a model matrix with uneven scale would tilt them
        // off the surface.
        Mat3 nm = NormalMatrix(item.model);
        gl::UniformMatrix4fv(uModel, 1, GL_FALSE, item.model.Data());
        gl::UniformMatrix3fv(uNormal, 1, GL_FALSE, nm.Data());
        gl::Uniform4f(uColor, item.color.r, item.color.g, item.color.b, item.color.a);
        gl::Uniform1f(uSmooth, std::clamp(item.smoothness, 0.f, 1.f));
        gl::Uniform1i(uGround, item.ground ? 1 : 0);
        gl::Uniform1i(uPattern, item.pattern);
        gl::BindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    };

    // Opaque first; the see-through ones after, farthest first, without writing depth.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's world is left-handed; with outward-wound meshes front faces turn clockwise.
    glFrontFace(GL_CW);
    // Points into draws.items, which does not change during the call.
    std::vector<const DrawItem*> clear;
    for (const DrawItem& item : items) {
        // An alpha a rounding error below 1 still counts as opaque and avoids the sorting and
        // blending.
        if (item.color.a < 0.999f)
            clear.push_back(&item);
        else
            draw(item);
    }
    if (!clear.empty()) {
        auto depth = [&](const DrawItem* i) {
            Vec3 c{i->model.At(0, 3), i->model.At(1, 3), i->model.At(2, 3)};
            return (c - view.position).SqrLength();
        };
        // Sorts by the distance from the camera to each item's origin; squared distances give the
        // same order without a root.
        std::sort(clear.begin(), clear.end(),
                  [&](auto* a, auto* b) { return depth(a) > depth(b); });
        glEnable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The depth test stays on, so solid items still hide these, but a see-through item does
        // not block another behind it.
        glDepthMask(GL_FALSE);
        for (const DrawItem* item : clear) draw(*item);
        // Turned on again before DrawLines, whose ribbons do write depth, and for the next frame's
        // clear.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    DrawLines(viewProj, view, draws.lines);
    gl::BindVertexArray(0);
}

}  // namespace desktop
