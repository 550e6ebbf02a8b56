#pragma once
#include <vector>

#include "engine/physics/components/RigidBody.h"
#include "engine/reflect/Reflect.h"

/// The log truck: its door touching the stop (or a lever drag opening it) drops the stopper
/// and tips the logs out.
class TruckDoorManager : public engine::Component {
    COMPONENT(TruckDoorManager)
public:
    /// Holds the logs in until they are released.
    engine::Ref<engine::SceneObject> LogStopper;
    engine::Ref<engine::Transform> TruckDoor;
    /// Impulse given to each log.
    float forceAmmount = 10;
    std::vector<engine::Ref<engine::RigidBody>> logs;
    /// The door's body, taken when the manager starts.
    engine::Ref<engine::RigidBody> rb;

    static void Reflect(engine::Reflector<TruckDoorManager>& r);

    /// Swings the door open over half a second, then releases the logs.
    void OpenDoor(engine::SceneObject* dragger);
    /// Drops the stopper and pushes every log with `upwardsLift`.
    void ReleaseLogs(float upwardsLift);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
