/*
 * Releases cars on a repeating timer and recycles them through pool_. SpawnVehicle takes the first
 * inactive car, or instantiates one if none is resting, and schedules DespawnVehicle for it.
 * Despawning only deactivates a car, which is what marks it as free.
 */
#include "game/weapons_props/CarSpawner.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(CarSpawner);

void CarSpawner::Reflect(engine::Reflector<CarSpawner>& r) {
    r.Field("vehicle", &CarSpawner::vehicle);
    r.Field("spawnPoint", &CarSpawner::spawnPoint);
    r.Field("spawnDelay", &CarSpawner::spawnDelay, engine::FieldCheck::Between(0, 3600));
    r.Method("DespawnVehicle", &CarSpawner::DespawnVehicle);
}

void CarSpawner::Start() {
    // With the defaults, cars appear at 0.5, 5.5 and 10.5 s. The first retires at 6.5 s, so the
    // second spawn needs a new car but the third reuses the first, and the pool stays at two.
    InvokeRepeating([this] { SpawnVehicle(); }, 0.5f, spawnDelay);
}

int CarSpawner::ActiveCars() const {
    int n = 0;
    for (auto& c : pool_)
        if (c && c->ActiveSelf()) ++n;
    return n;
}

void CarSpawner::SpawnVehicle() {
    engine::SceneObject* tpl = vehicle.Get();
    engine::Transform* at = spawnPoint.Get();
    if (!tpl || !at) return;
    engine::SceneObject* car = nullptr;
    for (auto& c : pool_)
        if (c && !c->ActiveSelf()) {
            car = c.Get();
            break;
        }
    if (car) {
        car->GetTransform().SetPositionAndRotation(at->Position(), at->Rotation());
        if (auto* rb = car->GetComponent<engine::RigidBody>()) {
            // The body is moved along with the transform, so physics does not keep the pose where
            // the car last stopped.
            rb->SetPosition(at->Position());
            rb->SetRotation(at->Rotation());
        }
        car->SetActive(true);
    } else {
        car = engine::Instantiate(tpl, at->Position(), at->Rotation());
        if (!car) return;
        car->SetActive(true);
        pool_.emplace_back(car);
    }
    engine::Ref<engine::SceneObject> ref = car;
    // Holds a reference, so a car destroyed before its time arrives as null and is ignored.
    Invoke([this, ref] { DespawnVehicle(ref.Get()); }, kCarLifetime);
}

void CarSpawner::DespawnVehicle(engine::SceneObject* car) {
    if (car) car->SetActive(false);
}
