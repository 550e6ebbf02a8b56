#pragma once
// Draws every enabled particle system as soft round camera-facing sprites after the opaque
// scene: alpha-blended ones (smoke, blood, dust) back to front, then additive ones (fire,
// sparks, shocks) on top, all tested against the scene's depth without writing it.
#include <string>

#include "app/gl/Gl.h"
#include "app/gl/Mat4.h"
#include "engine/fx/ParticleDrawData.h"

namespace desktop {

struct ViewSetup;

class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    /// Builds the shader and buffer; false with the reason in `error`.
    bool Init(std::string& error);
    /// Draws the live particles seen through `view` with `viewProj`.
    void Render(const Mat4& viewProj, const ViewSetup& view);
    /// Draws particles already built into quads (a replay's).
    void Render(const Mat4& viewProj, const engine::ParticleDrawData& data);

private:
    void Draw(const std::vector<engine::ParticleVertex>& vertices);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;  // vertices the buffer holds
    engine::ParticleDrawData data_;
};

}  // namespace desktop
