/*
 * Recycles clones of template objects within the active scene. Get takes a waiting clone, else
 * (once the limit is reached) the one out whose delayed return is soonest, else a new one, and
 * records the use in clones_. Return puts the clone back at once or queues an entry in pending_,
 * which Update hands to ReturnDue when its time comes. Both ways end in PutBack, which keeps the
 * kind's count and free list in step with the clone's record.
 */
#include "engine/pool/ObjectPool.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

REGISTER_COMPONENT(ObjectPool);

void ObjectPool::Awake() {
    if (!instance_) instance_ = this;
}

void ObjectPool::OnDestroy() {
    // The shared pointer may already name another pool, so a pool clears it only when it is its
    // own.
    if (instance_.Get() == this) instance_ = nullptr;
}

ObjectPool* ObjectPool::Instance() {
    if (!Engine::Exists()) return nullptr;
    Scene& active = Engine::Current().Scenes().Active();
    ObjectPool* pool = instance_.Get();
    // The remembered pool serves only while it belongs to the active scene; after a scene change
    // the search below finds or makes that scene's own.
    if (pool && !pool->IsDestroying() && pool->Owner()->GetScene() == &active) return pool;
    pool = active.FindObjectOfType<ObjectPool>();
    if (!pool) pool = active.CreateObject("ObjectPool")->AddComponent<ObjectPool>();
    instance_ = pool;
    return pool;
}

SceneObject* ObjectPool::Get(SceneObject* original, Vec3 position, Quat rotation,
                             Transform* parent) {
    if (!original) return nullptr;
    Kind& kind = kinds_[Key(original->Id())];
    SceneObject* clone = nullptr;
    while (!clone && !kind.free.empty()) {
        // A clone destroyed while it waited (by hand, or with its parent) is forgotten.
        clone = kind.free.back().Get();
        kind.free.pop_back();
        if (clone && clone->IsDestroying()) clone = nullptr;
    }
    bool again = false;  // still out: taken back from its last use
    // The limit is soft: when no clone out has a delayed return, SoonestBack gives null and a new
    // clone is made past it.
    if (!clone && kind.created >= kind.limit) {
        clone = SoonestBack(Key(original->Id()));
        // Switched off and on, so it plays from its start as a new one does.
        if (clone) clone->SetActive(false);
        again = clone != nullptr;
    }
    if (clone) {
        clone->GetTransform().SetParent(parent, false);
        clone->GetTransform().SetPositionAndRotation(position, rotation);
        clone->SetActive(true);
    } else {
        clone = Instantiate(original, position, rotation, parent);
        if (!clone) return nullptr;
        // A template kept inactive (so it never plays itself) still gives a live clone.
        clone->SetActive(true);
        ++kind.created;
    }
    CloneInfo& info = clones_[Key(clone->Id())];
    info.kind = Key(original->Id());
    info.clone = clone;
    info.returnAt = 0;
    info.inUse = true;
    // Say a return asked at time 10 with delay 2 carries use 1: if Get takes the clone back at 11,
    // use becomes 2 and ReturnDue ignores the entry due at 12.
    ++info.use;
    // A clone taken back while still out was counted when it was first handed out.
    if (!again) ++kind.inUse;
    return clone;
}

SceneObject* ObjectPool::SoonestBack(uint64_t kind) {
    SceneObject* best = nullptr;
    double bestAt = 0;
    for (auto& [key, info] : clones_) {
        if (info.kind != kind || !info.inUse || info.returnAt <= 0) continue;
        SceneObject* c = info.clone.Get();
        if (!c || c->IsDestroying()) continue;
        if (!best || info.returnAt < bestAt) {
            best = c;
            bestAt = info.returnAt;
        }
    }
    return best;
}

void ObjectPool::SetLimit(const SceneObject* original, int limit) {
    if (original) kinds_[Key(original->Id())].limit = limit < 1 ? 1 : limit;
}

void ObjectPool::Return(SceneObject* clone, float delay) {
    if (!clone) return;
    auto it = clones_.find(Key(clone->Id()));
    if (it == clones_.end() || !it->second.inUse) return;
    if (delay <= 0)
        PutBack(clone, it->second);
    else {
        it->second.returnAt = Time::Now() + delay;
        // Asking twice queues two entries of the same use; the first to come due puts the clone
        // back and the other then does nothing.
        pending_.push_back(
            {it->second.returnAt, Ref<SceneObject>(clone), it->first, it->second.use});
    }
}

void ObjectPool::Update() {
    if (pending_.empty()) return;
    const double now = Time::Now() + 1e-9;
    // Walked by index: a return asked while a clone is put back (from its OnDisable) lands at
    // the end, is visited too and kept.
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].at <= now)
            ReturnDue(pending_[i]);
        else if (kept != i)
            pending_[kept++] = std::move(pending_[i]);
        else
            ++kept;
    }
    // With four entries of which the first and third are due, the other two have moved to 0 and 1
    // and the list shrinks to 2.
    pending_.resize(kept);
}

void ObjectPool::ReturnDue(Pending& pending) {
    auto it = clones_.find(pending.key);
    if (it == clones_.end() || !it->second.inUse || it->second.use != pending.use) return;
    if (SceneObject* c = pending.clone.Get(); c && !c->IsDestroying()) {
        // The entry must not be read after this call: a Return asked from OnDisable can grow
        // pending_ and move its contents.
        PutBack(c, it->second);
    } else {
        // Destroyed while out (with a parent it was spawned under): it no longer counts.
        --kinds_[it->second.kind].inUse;
        clones_.erase(it);
    }
}

void ObjectPool::PutBack(SceneObject* clone, CloneInfo& info) {
    // Marked as back before SetActive, so a Return asked from OnDisable is ignored; the clone
    // joins the free list last, so a Get from there cannot hand it out half put back.
    info.inUse = false;
    info.returnAt = 0;
    Kind& kind = kinds_[info.kind];
    --kind.inUse;
    clone->SetActive(false);
    clone->GetTransform().SetParent(&GetTransform(), false);
    kind.free.emplace_back(clone);
}

int ObjectPool::CreatedCount(const SceneObject* original) const {
    auto it = original ? kinds_.find(Key(original->Id())) : kinds_.end();
    return it == kinds_.end() ? 0 : it->second.created;
}
int ObjectPool::InUseCount(const SceneObject* original) const {
    auto it = original ? kinds_.find(Key(original->Id())) : kinds_.end();
    return it == kinds_.end() ? 0 : it->second.inUse;
}
int ObjectPool::FreeCount(const SceneObject* original) const {
    auto it = original ? kinds_.find(Key(original->Id())) : kinds_.end();
    return it == kinds_.end() ? 0 : static_cast<int>(it->second.free.size());
}

}  // namespace engine
