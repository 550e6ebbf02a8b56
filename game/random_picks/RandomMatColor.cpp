/*
 * Builds a private material at start, takes over colour, smoothness and name from the shared one,
 * then sets a random texture.
 */
#include "game/random_picks/RandomMatColor.h"

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(RandomMatColor);

void RandomMatColor::Start() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer || bodyColors.empty()) return;
    instance_ = std::make_unique<engine::Material>();
    if (engine::Material* shared = renderer->SharedMaterial()) {
        instance_->color = shared->color;
        instance_->smoothness = shared->smoothness;
        instance_->SetName(shared->Name() + " (Instance)");
    }
    instance_->texture = bodyColors[engine::Random::Range(0, static_cast<int>(bodyColors.size()))];
    if (renderer->materials.empty()) renderer->materials.emplace_back();
    // instance_ remains the owner; the renderer and _mat just refer to it, so the material ends
    // with this component.
    renderer->materials[0] = instance_.get();
    _mat = instance_.get();
}

}  // namespace Kestrelan::Tools
