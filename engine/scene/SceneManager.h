#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

/// Builds the content of a scene into a fresh Scene; returns false (after logging why) when it
/// cannot, in which case the scene stays empty.
using SceneBuilder = std::function<bool(Scene&)>;

/// Scenes by build index. A load requested during a frame happens at the end of that frame:
/// every object of the active scene is destroyed, a fresh scene (with a fresh physics world) is
/// built, and objects kept across loads stay where they are.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    /// Registers the scene of a build index (index = position in the list).
    int AddBuildScene(std::string name, SceneBuilder builder);
    /// Replaces the builder of an existing build index (tests swap content this way).
    void SetBuilder(int buildIndex, SceneBuilder builder);
    int BuildSceneCount() const { return static_cast<int>(build_.size()); }
    int BuildIndexOf(std::string_view name) const;

    Scene& Active() { return *active_; }
    /// The scene of objects kept across loads.
    Scene& Persistent() { return *persistent_; }

    /// Requests a load at the end of this frame. Unknown indices are logged and ignored.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    /// Loads at once; for start-up and tests, outside a frame.
    void LoadSceneNow(int buildIndex);
    bool LoadPending() const { return pending_ >= 0; }
    /// Whether the last load's builder failed (the scene it made is empty).
    bool LastLoadFailed() const { return lastLoadFailed_; }
    /// Performs a requested load (the engine calls this at the end of the frame).
    void ApplyPendingLoad();

    void KeepAcrossLoads(SceneObject* root);

    /// Calls `f` on the persistent scene, then the active one.
    template <class F>
    void ForEach(F&& f) {
        f(*persistent_);
        f(*active_);
    }

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> build_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pending_ = -1;
    bool lastLoadFailed_ = false;
};

}  // namespace engine
