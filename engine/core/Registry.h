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

}  // namespace engine
