/*
 * Takes a scene's objects through creation, the per-frame callbacks and destruction. The scene
 * owns its objects, each object owns its components, and the scene tracks those components by raw
 * pointer in lists that the frame steps and the removals share. StartPending has to run before a
 * walk for a new component to take part in it. Destroy only queues handles; FlushDestroyed passes
 * them to DestroyNow, which runs the callbacks and, for an object, has ReleaseObject unlink and
 * free the subtree.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Set before Clear, so handlers run by it already see IsClosing return true.
    closing_ = true;
    Clear();
    // Systems go after the objects: components unregister from them on the way out.
    systems_.clear();
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name))));
    SceneObject* o = objects_.back().get();
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->transform_.MarkDirty();
    } else {
        roots_.push_back(o);
    }
    return o;
}

std::vector<SceneObject*> Scene::Objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->Name() == name && !o->destroying_ && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->Tag() == tag && !o->destroying_ && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

void Scene::StartPending() {
    // Starting may queue more components; those start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Ref<Component> ref(startQueue_[i]);
        Component* c = ref.Get();
        // A component disabled and enabled again before its first Start is queued twice; started_
        // drops the second entry. One that is not live now is dropped as well, and
        // Component::Refresh queues it again when it next goes live.
        if (!c || c->started_ || !c->live_ || c->destroying_) continue;
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

void Scene::FixedUpdate(float h) {
    Walk(0, [](Component* c) {
        if (c->started_) c->FixedUpdate();
    });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->FixedStep(h);
}

void Scene::Update() {
    Walk(1, [](Component* c) {
        if (c->started_) c->Update();
    });
}

void Scene::LateUpdate() {
    Walk(2, [](Component* c) {
        if (c->started_) c->LateUpdate();
    });
    ErasePhaseGaps();
}

void Scene::ErasePhaseGaps() {
    if (!phaseGaps_) return;
    for (auto& list : phases_) std::erase(list, nullptr);
    phaseGaps_ = false;
}

void Scene::MarkDestroy(SceneObject* object) {
    // destroying_ is set by DestroyNow, not here, so one object can be queued twice; in the flush
    // the second handle then reads as null.
    if (!object || object->destroying_) return;
    pendingObjects_.emplace_back(object);
}

void Scene::MarkDestroy(Component* component) {
    if (!component || component->destroying_) return;
    pendingComponents_.emplace_back(component);
}

namespace {
// Takes the spare buffer (empty, with its room) for a while; Return gives it back emptied unless
// a nested borrower left a roomier one.
template <class T>
std::vector<T> Borrow(std::vector<T>& spare) {
    std::vector<T> v = std::move(spare);
    spare.clear();
    return v;
}
template <class T>
void GiveBack(std::vector<T>& spare, std::vector<T>& v) {
    v.clear();
    // The roomier buffer wins: if a nested destruction left room for 8 and this one grew to 32,
    // the 32 is kept.
    if (v.capacity() > spare.capacity()) spare = std::move(v);
}
}  // namespace

void Scene::FlushDestroyed() {
    // Handlers run by a destruction may destroy more; keep flushing until nothing is left.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        // The pending lists swap buffers with the spares, so the next frame's marks find room.
        auto comps = Borrow(spareComponents_);
        // From here, marks made by handlers land in the emptied pending list, not in the one being
        // looped over, and the outer loop picks them up.
        comps.swap(pendingComponents_);
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyNow(c);
        GiveBack(spareComponents_, comps);
        auto objs = Borrow(spareObjects_);
        objs.swap(pendingObjects_);
        for (auto& r : objs)
            if (SceneObject* o = r.Get()) DestroyNow(o);
        GiveBack(spareObjects_, objs);
    }
    if (hasGaps_) {
        std::erase(components_, nullptr);
        hasGaps_ = false;
    }
    ErasePhaseGaps();
}

// Nulls entries instead of erasing them, because a Walk or StartPending further up the call stack
// may be indexing these lists; erasing would shift the next component into a visited slot and skip
// it. The gaps are closed later, outside the walks.
void Scene::Unregister(Component* c) {
    if (clearing_) return;  // Clear drops the whole list at once
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) {
        *it = nullptr;
        hasGaps_ = true;
    }
    for (auto& list : phases_) {
        auto at = std::find(list.begin(), list.end(), c);
        if (at != list.end()) {
            *at = nullptr;
            phaseGaps_ = true;
        }
    }
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
}

void Scene::DestroyNow(Component* c) {
    if (!c || c->destroying_) return;
    SceneObject* o = c->owner_;
    if (c->live_) {
        c->live_ = false;
        c->StopAllRoutines();
        c->OnDisable();
    }
    // Set before ComponentChanged, which passes over components being destroyed when it looks for
    // another layout rectangle.
    c->destroying_ = true;
    o->ComponentChanged(c);
    if (c->awoken_) c->OnDestroy();
    // Has to precede the erase below: that frees the component, and the scene's lists would be
    // left pointing at it.
    Unregister(c);
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Scene::DestroyNow(SceneObject* o) {
    if (!o || o->destroying_) return;
    // Disable the whole subtree first, children before parents get destroyed.
    auto comps = Borrow(spareComps_);
    auto subtree = Borrow(spareSubtree_);
    auto collect = [&](auto&& self, SceneObject* n) -> void {
        subtree.push_back(n);
        for (Transform* t : n->transform_.Children()) self(self, t->Owner());
    };
    collect(collect, o);
    // The whole subtree is flagged before any callback, so a handler that destroys one of these
    // objects again returns at once, and activity changes on them no longer refresh components.
    for (SceneObject* n : subtree) n->destroying_ = true;
    // Handles, not pointers: a handler may destroy a component further along this list, and its
    // handle then reads as null.
    for (SceneObject* n : subtree)
        for (auto& c : n->components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c || !c->live_) continue;
        c->live_ = false;
        c->StopAllRoutines();
        c->OnDisable();
    }
    // A second pass, so OnDestroy handlers run after the subtree has been disabled. The objects
    // themselves stay allocated until ReleaseObject.
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c || c->destroying_) continue;
        c->destroying_ = true;
        c->owner_->ComponentChanged(c);
        if (c->awoken_) c->OnDestroy();
    }
    GiveBack(spareComps_, comps);
    GiveBack(spareSubtree_, subtree);
    ReleaseObject(o);
}

void Scene::ReleaseObject(SceneObject* o) {
    Transform& t = o->transform_;
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    } else {
        RemoveRoot(o);
    }
    // Collected again, not passed on from DestroyNow, since a handler may have created children
    // under these objects in the meantime.
    auto subtree = Borrow(spareSubtree_);
    auto collect = [&](auto&& self, SceneObject* n) -> void {
        subtree.push_back(n);
        for (Transform* c : n->transform_.Children()) self(self, c->Owner());
    };
    collect(collect, o);
    for (SceneObject* n : subtree) {
        for (auto& c : n->components_) Unregister(c.get());
        // Components go before the object so their destructors may still read it.
        n->layoutRect_ = nullptr;
        while (!n->components_.empty()) n->components_.pop_back();
    }
    if (!clearing_) {  // Clear drops the whole list at once
        std::erase_if(objects_, [&](const std::unique_ptr<SceneObject>& p) {
            return std::find(subtree.begin(), subtree.end(), p.get()) != subtree.end();
        });
    }
    GiveBack(spareSubtree_, subtree);
}

void Scene::Clear() {
    clearing_ = true;
    // DestroyNow takes the root off roots_, so the front is read anew each time, and roots created
    // by handlers are destroyed too. While clearing_ is set ReleaseObject leaves the object in
    // objects_, and the clear below frees it.
    while (!roots_.empty()) {
        SceneObject* r = roots_.front();
        DestroyNow(r);
    }
    objects_.clear();
    components_.clear();
    for (auto& list : phases_) list.clear();
    phaseGaps_ = false;
    startQueue_.clear();
    pendingObjects_.clear();
    pendingComponents_.clear();
    clearing_ = false;
}

void Scene::MoveRootTo(SceneObject* root, Scene& target) {
    if (!root || root->scene_ != this || &target == this) return;
    if (root->transform_.parent_) return;  // only whole trees move
    RemoveRoot(root);
    std::vector<SceneObject*> subtree;
    auto collect = [&](auto&& self, SceneObject* n) -> void {
        subtree.push_back(n);
        for (Transform* c : n->transform_.Children()) self(self, c->Owner());
    };
    collect(collect, root);
    for (SceneObject* n : subtree) {
        auto it =
            std::find_if(objects_.begin(), objects_.end(), [n](auto& p) { return p.get() == n; });
        // Only ownership moves; the object keeps its address, so pointers to it and the links
        // between parents and children still hold.
        target.objects_.push_back(std::move(*it));
        objects_.erase(it);
        n->scene_ = &target;
        for (auto& c : n->components_) {
            Unregister(c.get());
            target.Register(c.get());
            // Unregister has just removed any waiting entry from this scene's start queue, so
            // without this a moved component would never get its Start.
            if (!c->started_ && c->live_) target.QueueStart(c.get());
        }
    }
    target.roots_.push_back(root);
}

void Destroy(SceneObject* object) {
    if (object) object->GetScene()->MarkDestroy(object);
}
void Destroy(Component* component) {
    if (component && component->Owner()) component->Owner()->GetScene()->MarkDestroy(component);
}
void Destroy(SceneObject* object, float delay) {
    if (!object) return;
    if (delay <= 0) return Destroy(object);
    Engine::Current().DestroyLater(object, delay);
}
void DestroyImmediate(SceneObject* object) {
    if (object) object->GetScene()->DestroyNow(object);
}
void DestroyImmediate(Component* component) {
    if (component && component->Owner()) component->Owner()->GetScene()->DestroyNow(component);
}
void DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    // Only roots can move between scenes, so a child brings its whole tree: with C under B under
    // A, keeping C keeps all three.
    SceneObject* root = object->GetTransform().Root()->Owner();
    Engine::Current().Scenes().KeepAcrossLoads(root);
}

}  // namespace engine
