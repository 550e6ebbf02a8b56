/*
 * Streams camera-facing quads into one vertex buffer and draws them in two blended passes. Init
 * has to succeed first: without a program both Render overloads return at once. The view overload
 * fills data_ from the enabled systems and passes it to the other one, which sets the state both
 * passes share and calls Draw once per list. Draw uploads to whatever buffer and vertex array its
 * caller has bound.
 */
#include "app/gl/ParticleRenderer.h"

#include "app/gl/SceneRenderer.h"
#include "engine/fx/ParticleSystem.h"

namespace desktop {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * 2.0 - 1.0;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The two branches match the blend modes Render sets: additive light is multiplied by its alpha
// here because that pass adds it with factor one, while the other leaves the multiplication to the
// blender.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    float d = dot(vUv, vUv);
    if (d >= 1.0) discard;
    // A soft disc: a bright core for light, a fuller body for smoke and blood.
    float shape = uAdditive == 1 ? pow(1.0 - d, 1.6) : smoothstep(1.0, 0.35, d);
    float a = vColor.a * shape;
    fragColor = uAdditive == 1 ? vec4(vColor.rgb * a, 1.0) : vec4(vColor.rgb, a);
}
)";

}  // namespace

ParticleRenderer::~ParticleRenderer() {
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (program_) gl::DeleteProgram(program_);
}

// A vertex is read as nine floats: position at 0, uv at 3 and colour at 5, so
// engine::ParticleVertex must keep that layout.
bool ParticleRenderer::Init(std::string& error) {
    if (!(program_ = gl::BuildProgram(kVertex, kFragment, error))) return false;
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(engine::ParticleVertex);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(3 * sizeof(float)));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(5 * sizeof(float)));
    gl::EnableVertexAttribArray(0);
    gl::EnableVertexAttribArray(1);
    gl::EnableVertexAttribArray(2);
    gl::BindVertexArray(0);
    return true;
}

// Needs vbo_ and vao_ bound. The buffer grows to twice the need, so 600 vertices after a capacity
// of 500 reserve 1200, and later frames mostly just refill it.
void ParticleRenderer::Draw(const std::vector<engine::ParticleVertex>& vertices) {
    if (vertices.empty()) return;
    if (vertices.size() > capacity_) {
        capacity_ = vertices.size() * 2;
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(capacity_ * sizeof(engine::ParticleVertex)), nullptr,
                       GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0,
                      static_cast<GLsizeiptr>(vertices.size() * sizeof(engine::ParticleVertex)),
                      vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void ParticleRenderer::Render(const Mat4& viewProj, const ViewSetup& view) {
    if (!program_) return;
    data_.Build(engine::ParticleSystem::Enabled(), view.position, view.rotation);
    Render(viewProj, data_);
}

void ParticleRenderer::Render(const Mat4& viewProj, const engine::ParticleDrawData& data) {
    if (!program_ || (data.alpha.empty() && data.additive.empty())) return;
    gl::UseProgram(program_);
    gl::UniformMatrix4fv(gl::GetUniformLocation(program_, "uViewProjection"), 1, GL_FALSE,
                         viewProj.Data());
    const GLint additive = gl::GetUniformLocation(program_, "uAdditive");
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    gl::Uniform1i(additive, 0);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Draw(data.alpha);
    gl::Uniform1i(additive, 1);
    // The zero and one for alpha leave the target's own alpha as it was.
    gl::BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    Draw(data.additive);
    // Blending and depth writes go back to what later passes expect; culling stays off and the
    // depth test on.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    gl::BindVertexArray(0);
}

}  // namespace desktop
