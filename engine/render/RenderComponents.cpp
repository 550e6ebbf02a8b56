#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/LevelTheme.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

REGISTER_DATA_ASSET(Material);
REGISTER_COMPONENT(MeshRenderer);
REGISTER_COMPONENT(SkinnedMeshRenderer);
REGISTER_COMPONENT(CameraNoise);
REGISTER_COMPONENT(VirtualCamera);
REGISTER_COMPONENT(Light);
// Here with the other render components: this file is always linked, so levels naming a theme
// load in every app, also those that never draw one.
REGISTER_COMPONENT(LevelTheme);

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
    r.Field("mesh", &MeshRenderer::mesh);
    r.Field("size", &MeshRenderer::size);
    r.Field("offset", &MeshRenderer::offset);
    r.Field("rotation", &MeshRenderer::rotation);
    r.Field("materials", &MeshRenderer::materials);
    r.Field("tint", &MeshRenderer::tint);
    r.Field("castShadows", &MeshRenderer::castShadows);
}

void SkinnedMeshRenderer::Part::Reflect(Reflector<Part>& r) {
    r.Field("bone", &Part::bone);
    r.Field("mesh", &Part::mesh);
    r.Field("size", &Part::size);
    r.Field("offset", &Part::offset);
    r.Field("rotation", &Part::rotation);
    r.Field("material", &Part::material);
}

void SkinnedMeshRenderer::Reflect(Reflector<SkinnedMeshRenderer>& r) {
    r.Field("parts", &SkinnedMeshRenderer::parts);
    r.Field("materials", &SkinnedMeshRenderer::materials);
}

Vec3 CameraNoise::Offset() const {
    // Sums of sines at unrelated rates read as smooth, non-repeating shake.
    double phase = Time::RealNow() * frequencyGain;
    auto wave = [phase](double a, double b) {
        return static_cast<float>(std::sin(phase * a) * 0.6 + std::sin(phase * b + 1.3) * 0.4);
    };
    float k = (amplitudeGain + feedbackGain) * 0.02f;
    return {wave(17.3, 29.1) * k, wave(19.7, 31.3) * k, 0};
}

}  // namespace engine
