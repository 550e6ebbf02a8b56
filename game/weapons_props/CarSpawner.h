#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Passing traffic: a car from the pool every `spawnDelay` seconds at the spawn point, each
/// returned to the pool six seconds after it appeared.
class CarSpawner : public engine::Component {
    COMPONENT(CarSpawner)
public:
    static constexpr float kCarLifetime = 6;
    /// Template of a car.
    engine::Ref<engine::SceneObject> vehicle;
    engine::Ref<engine::Transform> spawnPoint;
    float spawnDelay = 5;

    static void Reflect(engine::Reflector<CarSpawner>& r);

    /// Returns a car to the pool at once.
    void DespawnVehicle(engine::SceneObject* car);
    /// Cars out on the road now.
    int ActiveCars() const;

    void Start() override;

private:
    void SpawnVehicle();
    std::vector<engine::Ref<engine::SceneObject>> pool_;  // every car made, out or resting
};
