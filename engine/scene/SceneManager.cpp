/*
 * Holds the list of buildable scenes and two live ones: the active scene, replaced on each load,
 * and a persistent one that loads leave alone. LoadScene only records an index; ApplyPendingLoad
 * later destroys the active scene and runs the builder on a fresh one. KeepAcrossLoads moves a
 * tree to the persistent scene beforehand.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() {
    // The members would otherwise be destroyed in reverse order, persistent scene first; this way
    // the active scene's handlers run while it still exists.
    active_.reset();
    persistent_.reset();
}

int SceneManager::AddBuildScene(std::string name, SceneBuilder builder) {
    build_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(build_.size()) - 1;
}

void SceneManager::SetBuilder(int buildIndex, SceneBuilder builder) {
    if (buildIndex >= 0 && buildIndex < BuildSceneCount())
        build_[buildIndex].builder = std::move(builder);
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= BuildSceneCount()) {
        Log::Error(fmt::format("scene load: no scene with build index {} (there are {})",
                               buildIndex, BuildSceneCount()));
        return;
    }
    // A later request overwrites an earlier one: asking for 1 and then 2 in one frame loads only
    // 2.
    pending_ = buildIndex;
}

void SceneManager::LoadScene(std::string_view name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error(fmt::format("scene load: no scene named '{}' in the build list", name));
        return;
    }
    pending_ = index;
}

void SceneManager::LoadSceneNow(int buildIndex) {
    LoadScene(buildIndex);
    ApplyPendingLoad();
}

void SceneManager::ApplyPendingLoad() {
    if (pending_ < 0) return;
    int index = pending_;
    // Cleared before anything is destroyed or built, so a load requested by a handler or the
    // builder stays pending for the next call.
    pending_ = -1;
    // The old scene goes first so its components unsubscribe before the new ones subscribe.
    active_.reset();
    active_ = std::make_unique<Scene>(build_[index].name, index);
    // An entry without a builder counts as loaded, with an empty scene.
    lastLoadFailed_ = build_[index].builder && !build_[index].builder(*active_);
    if (lastLoadFailed_)
        Log::Error(
            fmt::format("scene '{}' could not be built; it stays empty", build_[index].name));
}

void SceneManager::KeepAcrossLoads(SceneObject* root) {
    if (!root || root->GetScene() == persistent_.get()) return;
    root->GetScene()->MoveRootTo(root, *persistent_);
}

}  // namespace engine
