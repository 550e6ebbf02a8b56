#pragma once
// Reusable clones of templates: Get hands out a clone of `original` placed where asked (a
// returned one when there is one, a new one only when every clone is in use); Return puts it
// back, now or after a delay of scaled game time, inactive under the pool's object. The pool is
// a component of the active scene, made on first use, so it and its clones go with the scene.
// Once every kind has as many clones as it ever has out at once, getting and returning (delayed
// or not) allocate nothing: the delayed returns wait in a list the pool keeps, not in routines.
// A kind stops growing at its limit (kDefaultLimit unless set): with every clone out, Get hands
// out again the one whose delayed return comes soonest (a burst near its end), so a rain of hits
// reuses a fixed set. Clones out without a delayed return are never taken back that way.
//
//   SceneObject* fx = ObjectPool::Instance()->Get(templ, pos, rot);
//   ObjectPool::Instance()->Return(fx, 2.f);
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneObject;
class Transform;

class ObjectPool : public Component {
    COMPONENT(ObjectPool)
public:
    static void Reflect(Reflector<ObjectPool>&) {}

    /// The active scene's pool, made on a new object "ObjectPool" when there is none; null only
    /// without an engine.
    static ObjectPool* Instance();

    /// A clone of `original` at `position` and `rotation` under `parent` (none: the scene root),
    /// active; null for a null original.
    SceneObject* Get(SceneObject* original, Vec3 position, Quat rotation,
                     Transform* parent = nullptr);
    /// Puts `clone` back after `delay` seconds of game time (now when 0). A clone that did not
    /// come from this pool, or is already back, is left alone.
    void Return(SceneObject* clone, float delay = 0);

    /// Clones of one kind at most before Get reuses the one due back soonest.
    static constexpr int kDefaultLimit = 32;
    /// Sets the limit of `original`'s kind (at least 1).
    void SetLimit(const SceneObject* original, int limit);

    /// Clones of `original` ever made by this pool.
    int CreatedCount(const SceneObject* original) const;
    /// Clones of `original` handed out and not yet back.
    int InUseCount(const SceneObject* original) const;
    /// Clones of `original` waiting to be reused.
    int FreeCount(const SceneObject* original) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Kind {
        std::vector<Ref<SceneObject>> free;
        int created = 0;
        int inUse = 0;
        int limit = kDefaultLimit;
    };
    struct CloneInfo {
        uint64_t kind = 0;
        Ref<SceneObject> clone;
        // When its delayed return is due (scaled game time); 0 while none waits.
        double returnAt = 0;
        // Counts uses, so a late return meant for an earlier use leaves a new use alone.
        uint32_t use = 0;
        bool inUse = false;
    };
    // The clone of `kind` out with the soonest delayed return, or null.
    SceneObject* SoonestBack(uint64_t kind);
    static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    struct Pending {
        double at = 0;  // scaled game time
        Ref<SceneObject> clone;
        uint64_t key = 0;
        uint32_t use = 0;
    };
    void ReturnDue(Pending& pending);
    void PutBack(SceneObject* clone, CloneInfo& info);

    std::unordered_map<uint64_t, Kind> kinds_;
    std::unordered_map<uint64_t, CloneInfo> clones_;
    // Delayed returns in the order they were asked; kept with its room between frames.
    std::vector<Pending> pending_;
    static inline Ref<ObjectPool> instance_;
};

}  // namespace engine
