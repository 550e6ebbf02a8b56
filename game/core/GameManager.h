#pragma once
#include "engine/reflect/Reflect.h"

/// Root of the game scene: fixes the frame rate, starts the scene's run, switches dragging off
/// and on, and reloads the scene whenever a level ends.
class GameManager : public engine::Component {
    COMPONENT(GameManager)
public:
    /// The live instance; reads as null once its scene is gone.
    static inline engine::Ref<GameManager> Instance;

    /// The object carrying the drag component.
    engine::Ref<engine::SceneObject> DragRigidBetter;

    static void Reflect(engine::Reflector<GameManager>& r) {
        r.Field("DragRigidBetter", &GameManager::DragRigidBetter);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    /// Announces the cash and asks for the banner.
    void PreLoadGame();
    /// True switches dragging off.
    void DragDisable(bool value);
    /// Loads the active scene again by its build index.
    void ReloadScene();

private:
    bool IsTheInstance() const { return Instance.Get() == this; }
    bool subscribed_ = false;
};
