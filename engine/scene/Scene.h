#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

/// A per-scene service (the physics world, for one) created on first use and dropped with its
/// scene. FixedStep runs after the components' FixedUpdate in each physics step.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(float) {}
    /// An object of the scene moved to another layer.
    virtual void OnLayerChanged(SceneObject*) {}
};

/// A loaded scene: owns its objects and the per-frame lists of their components.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }

    /// Creates an active object at the root, or under `parent` (keeping local placement zero).
    SceneObject* CreateObject(std::string name = "Object", Transform* parent = nullptr);
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    /// Every object in creation order (pending destructions included).
    std::vector<SceneObject*> Objects() const;

    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c);
                t && !c->destroying_ && (includeInactive || c->live_))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c);
                t && !c->destroying_ && (includeInactive || c->live_))
                out.push_back(t);
        return out;
    }

    /// The scene's service of type T, created on first use.
    template <class T>
    T& System() {
        for (auto& [type, sys] : systems_)
            if (type == typeid(T)) return static_cast<T&>(*sys);
        systems_.emplace_back(typeid(T), std::make_unique<T>(*this));
        return static_cast<T&>(*systems_.back().second);
    }
    template <class T>
    T* FindSystem() const {
        for (auto& [type, sys] : systems_)
            if (type == typeid(T)) return static_cast<T*>(sys.get());
        return nullptr;
    }

    // Frame steps, called by the engine loop.
    void StartPending();
    void FixedUpdate(float h);
    void Update();
    void LateUpdate();
    /// Deletes everything marked for destruction. The one point in the frame where objects die.
    void FlushDestroyed();
    /// Destroys every object now (scene unload).
    void Clear();
    /// The scene itself is being destroyed: systems go right after the objects, so components
    /// leaving now need not unregister piece by piece.
    bool IsClosing() const { return closing_; }

    // Destruction; use the free functions Destroy / DestroyImmediate.
    void MarkDestroy(SceneObject* object);
    void MarkDestroy(Component* component);
    void DestroyNow(SceneObject* object);
    void DestroyNow(Component* component);

    /// Tells the systems that `object` changed layer.
    void NotifyLayerChanged(SceneObject* object) {
        for (auto& [type, sys] : systems_) sys->OnLayerChanged(object);
    }

    /// Moves a root object and its subtree into `target` (objects kept across scene loads).
    void MoveRootTo(SceneObject* root, Scene& target);

private:
    friend class SceneObject;
    friend class Component;
    void Register(Component* c) {
        components_.push_back(c);
        for (auto& list : phases_) list.push_back(c);
    }
    void AddRoot(SceneObject* o) { roots_.push_back(o); }
    void RemoveRoot(SceneObject* o) { std::erase(roots_, o); }
    void QueueStart(Component* c) { startQueue_.push_back(c); }
    void Unregister(Component* c);
    void ReleaseObject(SceneObject* o);  // calls callbacks, unlinks, deletes the subtree
    // One pass of a per-frame callback (0 FixedUpdate, 1 Update, 2 LateUpdate) over its list:
    // only components that were on it when the pass began, in the order they were registered;
    // removals leave null gaps. A component found to have only the base's callback (it set its
    // bit) leaves the list for good.
    template <class F>
    void Walk(int phase, F&& f) {
        std::vector<Component*>& list = phases_[phase];
        const unsigned char bit = static_cast<unsigned char>(1u << phase);
        size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (!c || !c->live_ || c->destroying_) continue;
            f(c);
            // Unless the callback took it off (destroyed it): then `c` may be gone.
            if (list[i] == c && (c->phaseSilent_ & bit)) {
                list[i] = nullptr;
                phaseGaps_ = true;
            }
        }
    }
    void ErasePhaseGaps();

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> phases_[3];  // components_ less those known to lack the callback
    bool phaseGaps_ = false;
    std::vector<Component*> startQueue_;
    std::vector<Ref<SceneObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    // Buffers a destruction borrows and gives back, so destroying in play allocates nothing once
    // they have grown. A nested destruction (from a handler) finds them lent and makes its own.
    std::vector<Ref<SceneObject>> spareObjects_;
    std::vector<Ref<Component>> spareComponents_;
    std::vector<Ref<Component>> spareComps_;
    std::vector<SceneObject*> spareSubtree_;
    bool hasGaps_ = false;
    bool clearing_ = false;
    bool closing_ = false;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
};

/// Destroys an object (with its children and components) at the end of this frame.
void Destroy(SceneObject* object);
void Destroy(Component* component);
/// Destroys after `delay` seconds of scaled time.
void Destroy(SceneObject* object, float delay);
/// Destroys at once; only for loaders and tests, game code uses Destroy.
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
/// Keeps a root object (and its subtree) alive across scene loads.
void DontDestroyOnLoad(SceneObject* object);

}  // namespace engine
