/*
 * Decides when components receive Awake, OnEnable and OnDisable. Attaching a component, toggling
 * an object or toggling a component all lead to Component::Refresh, which compares the wanted
 * state with the current one and calls what is due. Going live also queues the first Start with
 * the scene. While an object is assembling, Refresh does nothing, so the tree has to be refreshed
 * afterwards.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {
    ++lookupVersion_;
}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->Owner()->activeSelf_) return false;
    return true;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31 || layer == layer_) return;
    layer_ = layer;
    if (!assembling_) scene_->NotifyLayerChanged(this);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveTree();
}

namespace {
// Calls `f` on each of `n` objects as they stood before the first call (one may add or destroy
// others): copies of their handles, on the stack for the usual few, so that activity changes
// in play do not allocate.
template <class T, class Get, class F>
void ForEachCopied(size_t n, Get get, F f) {
    // With 20 items, 0 to 15 go in the fixed array and 16 to 19 become more[0] to more[3].
    constexpr size_t kFixed = 16;
    Ref<T> fixed[kFixed];
    std::vector<Ref<T>> more;
    for (size_t i = 0; i < n; ++i) {
        if (i < kFixed)
            fixed[i] = get(i);
        else
            more.emplace_back(get(i));
    }
    for (size_t i = 0; i < n; ++i)
        if (T* p = (i < kFixed ? fixed[i] : more[i - kFixed]).Get()) f(p);
}
}  // namespace

void SceneObject::RefreshActiveTree() {
    if (assembling_ || destroying_) return;
    ForEachCopied<Component>(
        components_.size(), [&](size_t i) { return components_[i].get(); },
        [](Component* c) { c->Refresh(); });
    const auto& children = transform_.Children();
    ForEachCopied<SceneObject>(
        children.size(), [&](size_t i) { return children[i]->Owner(); },
        [](SceneObject* o) { o->RefreshActiveTree(); });
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, bool runLifecycle) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    ++lookupVersion_;
    ComponentChanged(raw);
    // Registered before Refresh can run Awake, so that an Awake which destroys the component finds
    // it in the scene's lists to take out.
    scene_->Register(raw);
    if (runLifecycle && !assembling_) raw->Refresh();
    return raw;
}

void SceneObject::ComponentChanged(const Component* c) {
    if (!c->isLayoutRect_) return;
    layoutRect_ = nullptr;
    for (auto& other : components_)
        if (other->isLayoutRect_ && !other->destroying_) {
            layoutRect_ = other.get();
            return;
        }
}

void SceneObject::DetachFromRootsIfRoot(bool gettingParent) {
    // Tests the current parent, so it has to run before the new parent link is set.
    if (!transform_.Parent() && gettingParent) scene_->RemoveRoot(this);
}

void SceneObject::AttachToRootsIfRoot() {
    if (!transform_.Parent()) scene_->AddRoot(this);
}

// Component pieces that need SceneObject and Scene.

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

bool Component::CompareTag(std::string_view tag) const {
    return owner_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Refresh();
}

void Component::Refresh() {
    if (destroying_ || !owner_ || owner_->assembling_) return;
    bool active = owner_->ActiveInHierarchy() && !owner_->destroying_;
    // Awake depends on the object alone: a disabled component on an active object gets Awake now
    // and OnEnable only once enabled.
    if (active && !awoken_) {
        awoken_ = true;
        // Awake may destroy this component; the handle tells whether the members can still be
        // read.
        Ref<Component> self(this);
        Awake();
        if (!self || destroying_) return;
    }
    bool shouldLive = active && enabled_;
    if (shouldLive && !live_) {
        // Set before OnEnable, so a handler that disables the component again takes the other
        // branch and gets its OnDisable.
        live_ = true;
        ++liveGeneration_;
        if (!started_) owner_->scene_->QueueStart(this);
        OnEnable();
    } else if (!shouldLive && live_) {
        live_ = false;
        StopAllRoutines();
        OnDisable();
    }
}

}  // namespace engine
