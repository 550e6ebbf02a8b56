#pragma once
// Base of every behaviour attached to a scene object. Lifecycle, in order: Awake (once, when the
// object is first active), OnEnable, Start (once, before the first Update or FixedUpdate),
// FixedUpdate / Update / LateUpdate while enabled and active, OnDisable, OnDestroy.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
struct Collision;
class Collider;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject* Owner() const { return owner_; }
    Transform& GetTransform() const;

    /// The authored enabled flag.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy (OnEnable has run, OnDisable has not).
    bool IsActiveAndEnabled() const { return live_; }
    /// Destroyed (at once or pending the end of the frame).
    bool IsDestroying() const { return destroying_; }

    /// Registered type name (reflection); empty for unregistered types.
    virtual std::string_view TypeName() const { return {}; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;

    /// Starts a routine owned by this component; it runs at once up to its first wait. Returns
    /// an empty handle (and runs nothing) when the component is not active and enabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    /// Calls `fn` after `delay` seconds of scaled time, unless this component stops first.
    RoutineHandle Invoke(std::function<void()> fn, float delay);
    /// Calls `fn` after `delay`, then every `rate` seconds of scaled time.
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float rate);

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base per-frame callbacks mark the component as not having them, so the scene's passes
    // stop visiting it (most components of a crowded scene have none of the three).
    virtual void FixedUpdate() { phaseSilent_ |= 1u; }
    virtual void Update() { phaseSilent_ |= 2u; }
    virtual void LateUpdate() { phaseSilent_ |= 4u; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, after the physics step, on the components of both objects.
    virtual void OnCollisionEnter(const Collision&) {}
    // The base stay callbacks mark the component as not listening, so the physics stops
    // building and sending it one every step for every resting pair.
    virtual void OnCollisionStay(const Collision&) { staySilent_ |= 1u; }
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) { staySilent_ |= 2u; }
    virtual void OnTriggerExit(Collider*) {}
    /// A joint on this object broke under `breakForce` newtons (or newton-metres).
    virtual void OnJointBreak(float) {}
    /// False once the base OnCollisionStay / OnTriggerStay ran: the type does not handle it.
    bool HearsCollisionStay() const { return (staySilent_ & 1u) == 0; }
    bool HearsTriggerStay() const { return (staySilent_ & 2u) == 0; }
    /// Goes up each time some component anywhere comes live (is enabled, or its object is
    /// activated): whoever caches who listens to what starts over when it changed.
    static uint64_t LiveGeneration() { return liveGeneration_; }

protected:
    Component() = default;
    /// Set by the one kind every object keeps a direct pointer to (the user interface's
    /// RectTransform, see SceneObject::LayoutRect), in its constructor.
    bool isLayoutRect_ = false;

private:
    friend class SceneObject;
    friend class Scene;
    friend struct SceneAccess;
    // Brings the callbacks in line with enabled flag and object activity.
    void Refresh();

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable called, OnDisable not yet
    bool started_ = false;
    bool destroying_ = false;
    unsigned char staySilent_ = 0;   // bit 0: collision stay, bit 1: trigger stay
    unsigned char phaseSilent_ = 0;  // bit 0: FixedUpdate, 1: Update, 2: LateUpdate (the base's)
    static inline uint64_t liveGeneration_ = 0;
};

}  // namespace engine
