#pragma once
// Content under assets/: JSON prefabs (templates), scenes and data assets, found by name (the
// file name without folder and extension). Loaded on first use and kept; prefab templates live
// in a scene of their own that never runs.
//
// A node:  {"name": "Hips", "tag": "Character", "layer": 8 or "UI", "active": true,
//           "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z] or s,
//           "components": [{"type": "RigidBody", "enabled": true, "mass": 8, ...}],
//           "children": [nodes]}
// or an instance of another prefab, with the same keys as overrides:
//          {"prefab": "Ragdoll", "name": ..., "position": ...,
//           "overrides": [{"path": "Hips", "type": "RigidBody", "fields": {"mass": 5}}]}
// A prefab file is a node. A scene file is {"scene": name, "objects": [nodes]}. A data asset file
// is {"type": "TypeName", "fields": {...}}. References inside a document are paths from its
// root; in a scene the first name is the root object's.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Result.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"

namespace engine {

/// Lists and objects nested deeper than this are rejected before parsing.
inline constexpr size_t kMaxJsonDepth = 200;

/// The line on which `text`'s lists and objects (outside its strings) first nest deeper than
/// `limit`, or 0 when they never do: a bound checked before a tree is built.
size_t JsonLineNestedDeeperThan(const std::string& text, size_t limit);
/// Parses JSON text; never throws. Errors name `file`, and a line for too deep nesting.
Result<Json> ParseJsonText(const std::string& text, const std::string& file);

class AssetDatabase {
public:
    /// `root` is the assets folder; the tree is indexed at once.
    explicit AssetDatabase(std::string root);
    ~AssetDatabase();

    const std::string& Root() const { return root_; }
    /// Problems found while indexing (duplicate names).
    const std::vector<std::string>& IndexErrors() const { return indexErrors_; }
    /// Path of the file of an asset name, or empty.
    std::string PathOf(std::string_view name) const;
    std::vector<std::string> NamesUnder(std::string_view folder) const;

    /// The template root of a prefab (never active in a running scene; clone it).
    Result<SceneObject*> Prefab(std::string_view name);
    /// A data asset by name.
    Result<DataAsset*> Data(std::string_view name);
    /// Builds a scene file's objects into `scene`.
    Result<void> BuildScene(std::string_view name, Scene& scene);
    /// Builds a scene file into a scratch scene that never runs (no component wakes) and drops
    /// it: its errors, and those of every prefab and data asset it refers to, without playing it.
    /// What it loaded stays loaded for the real build.
    Result<void> CheckScene(std::string_view name);
    /// Prefabs and data assets loaded so far.
    size_t LoadedCount() const { return prefabs_.size() + data_.size(); }
    /// Parses a prefab from text (tests, tools); `file` names it in errors.
    Result<SceneObject*> PrefabFromText(const std::string& text, const std::string& file);
    /// Forgets a prefab made by PrefabFromText and destroys its template (clones stay).
    void DropPrefab(std::string_view name);

private:
    Result<Json> ReadJson(const std::string& path) const;
    // Lets references in a document name prefabs and data assets of this database.
    void LinkAssets(LoadContext& ctx);
    Result<SceneObject*> LoadPrefabFile(const std::string& name, const Json& doc,
                                        const std::string& file);
    Result<void> BuildSceneFile(std::string_view name, Scene& scene, bool live);

    std::string root_;
    std::map<std::string, std::string, std::less<>> index_;
    std::vector<std::string> indexErrors_;
    Scene templates_;
    std::map<std::string, Ref<SceneObject>, std::less<>> prefabs_;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> data_;
    std::vector<std::string> loading_;      // prefab names being loaded, to catch cycles
    std::vector<std::string> loadingData_;  // data assets being loaded, likewise
};

/// Clones `original` (a live object or a prefab template) with its subtree into the active
/// scene, under `parent` when given. References inside the clone point into the clone; those
/// outside stay. Awake and OnEnable run on the clone before this returns.
SceneObject* Instantiate(SceneObject* original, Transform* parent = nullptr);
SceneObject* Instantiate(SceneObject* original, Vec3 position, Quat rotation,
                         Transform* parent = nullptr);

/// Resources by name through the engine's asset database; null (and a logged error) when absent.
class Resources {
public:
    static SceneObject* LoadPrefab(std::string_view name);
    template <class T>
    static T* Load(std::string_view name) {
        return dynamic_cast<T*>(LoadData(name));
    }
    static DataAsset* LoadData(std::string_view name);
};

}  // namespace engine
