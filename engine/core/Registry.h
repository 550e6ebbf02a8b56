#pragma once
// Live components of one kind, for lookups that run every frame (the main camera, the virtual
// cameras, the canvases): a list kept up to date from the component's OnEnable and OnDisable, so
// nothing scans the scene. A new kind registers the same way:
//     void OnEnable() override { Registry<MyKind>::Add(this); }
//     void OnDisable() override { Registry<MyKind>::Remove(this); }
// and its lookups read Registry<MyKind>::All(). The list holds every live instance of every
// loaded scene, in the order they were enabled; a component is live from OnEnable to OnDisable,
// which every destruction and scene unload runs, so no entry outlives its component.
// Scene::FindObjectsOfType stays for rare lookups of other kinds.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class Registry {
public:
    /// Adds `item` (once) at the end.
    static void Add(T* item) {
        auto& items = Items();
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    /// Removes `item`, keeping the order of the rest.
    static void Remove(T* item) { std::erase(Items(), item); }
    /// The live instances, first enabled first. Do not enable or disable one while iterating.
    static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

/// When an instance was made, for lookups whose ties go to the first made (scene order) rather
/// than the first enabled: a member `CreationOrder created;` and compare `created.value`.
struct CreationOrder {
    std::uint64_t value = Next();

private:
    static std::uint64_t Next() {
        static std::uint64_t counter = 0;
        return ++counter;
    }
};

}  // namespace engine
