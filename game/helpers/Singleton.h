#pragma once
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"

namespace Kestrelan::Tools {

/// Base of a component of which one instance serves the whole game (CRTP: `class
/// EffectsController : public Singleton<EffectsController>`). The derived class uses
/// COMPONENT, lists ReflectSingleton in its Reflect, and, when it has its own Awake or
/// OnDestroy, runs the base step first:
///
///   void Awake() override {
///       if (!RegisterInstance()) return;   // a duplicate: its object is on its way out
///       LoadCatalogue();
///   }
template <class T>
class Singleton : public engine::Component {
public:
    /// Keeps the instance's scene object across scene loads (authored; read when created).
    bool isPersistent = false;

    /// The one instance: the registered one, else the first active T in the loaded scenes,
    /// else a new one on a new scene object named after T. Null only without an engine.
    static T* Ins() {
        if (T* registered = _instance.Get()) return registered;
        if (!engine::Engine::Exists()) return nullptr;
        auto& scenes = engine::Engine::Current().Scenes();
        T* found = nullptr;
        scenes.ForEach([&found](engine::Scene& scene) {
            if (!found) found = FirstActive(scene);
        });
        if (found) {
            _instance = found;
            return found;
        }
        engine::SceneObject* go = scenes.Active().CreateObject(T::kTypeName);
        T* made = go->AddComponent<T>();  // its creation step registers it
        _instance = made;
        return made;
    }

protected:
    Singleton() = default;

    template <class D>
    static void ReflectSingleton(engine::Reflector<D>& r) {
        r.template Field<bool>("isPersistent", &Singleton::isPersistent);
    }

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { ReleaseInstance(); }

    /// The creation step: registers this instance, or, when another one is registered,
    /// destroys this component's scene object and returns false.
    bool RegisterInstance() {
        T* self = static_cast<T*>(this);
        T* registered = _instance.Get();
        if (registered && registered != self) {
            engine::Destroy(Owner());
            return false;
        }
        _instance = self;
        if (isPersistent) engine::DontDestroyOnLoad(Owner());
        return true;
    }
    /// The destruction step: forgets this instance if it is the registered one.
    void ReleaseInstance() {
        if (_instance.Get() == static_cast<T*>(this)) _instance = nullptr;
    }

private:
    // Active and enabled, whether or not its own creation step has run yet.
    static T* FirstActive(engine::Scene& scene) {
        for (T* t : scene.FindObjectsOfType<T>(true))
            if (t->Enabled() && !t->IsDestroying() && !t->Owner()->IsDestroying() &&
                t->Owner()->ActiveInHierarchy())
                return t;
        return nullptr;
    }

    // Generation-checked: an instance destroyed with its scene reads as absent.
    static inline engine::Ref<T> _instance;
};

}  // namespace Kestrelan::Tools
