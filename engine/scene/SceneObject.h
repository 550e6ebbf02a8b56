#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

/// A node of the scene: name, tag, layer, active flag, one transform and its components.
/// Objects are created and owned by a Scene (Scene::CreateObject) and die at the end of the
/// frame after Destroy, or at once with DestroyImmediate.
class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        ++lookupVersion_;
    }
    /// Moves on whenever an object is made, renamed or given a component, in any scene, so that
    /// a lookup by name (and component kind) that keeps its answer can tell when that answer may
    /// have changed. Destruction does not move it: keep Refs, which read as missing.
    static std::uint64_t LookupVersion() { return lookupVersion_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    /// Pending destruction (Destroy was called; the object dies at the end of the frame).
    bool IsDestroying() const { return destroying_; }

    /// Adds a component; Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    /// Adds an already-built component (used by the asset loader and cloning).
    Component* AttachComponent(std::unique_ptr<Component> component, bool runLifecycle = true);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            const SceneObject* o = t->Owner();
            if (!includeInactive && !o->ActiveInHierarchy()) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (Transform* child : transform_.Children())
            if (T* c = child->Owner()->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// The same, into a buffer the caller reuses (cleared first), so per-frame lookups allocate
    /// nothing.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    /// The first RectTransform on this object that is not being destroyed (what
    /// GetComponent<RectTransform> finds), kept as components come and go, so that the layout
    /// and the pointer ray casts, which ask for it on every widget every frame, need no type
    /// lookup. Null without one. The user interface casts it (RectTransform::Of).
    Component* LayoutRect() const { return layoutRect_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend struct SceneAccess;
    SceneObject(Scene* scene, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        for (Transform* child : transform_.Children())
            child->Owner()->CollectInChildren(out, includeInactive);
    }
    // Runs Awake/OnEnable/OnDisable over the subtree after an activity change.
    void RefreshActiveTree();
    void DetachFromRootsIfRoot(bool gettingParent);
    void AttachToRootsIfRoot();
    // Finds the layout rectangle again after `c` was attached or began to be destroyed.
    void ComponentChanged(const Component* c);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    // While a clone or an asset is being assembled no lifecycle callback runs.
    bool assembling_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Component* layoutRect_ = nullptr;
    static inline std::uint64_t lookupVersion_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInParent(bool inc) const {
    return owner_->GetComponentInParent<T>(inc);
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return owner_->GetComponentInChildren<T>(inc);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return owner_->GetComponentsInChildren<T>(inc);
}

}  // namespace engine
