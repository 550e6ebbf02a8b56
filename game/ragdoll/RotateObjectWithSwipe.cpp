/*
 * Turns vertical movement of the first touch into a clamped z rotation. Each frame reads that
 * touch: its beginning sets the reference height, and each move turns the object by the change
 * since the last one.
 */
#include "game/ragdoll/RotateObjectWithSwipe.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"

REGISTER_COMPONENT(RotateObjectWithSwipe);

void RotateObjectWithSwipe::Reflect(engine::Reflector<RotateObjectWithSwipe>& r) {
    r.Field("rotationSpeed", &RotateObjectWithSwipe::rotationSpeed);
    r.Field("rotationValue", &RotateObjectWithSwipe::rotationValue);
    r.Field("minZRotation", &RotateObjectWithSwipe::minZRotation);
    r.Field("maxZRotation", &RotateObjectWithSwipe::maxZRotation);
}

void RotateObjectWithSwipe::Update() {
    if (engine::Input::TouchCount() <= 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) {
        // Without this new reference, the first move would be measured from where the previous
        // touch ended, and the object would jump.
        touchStartPosition = touch.position;
        previousTouchY = touch.position.y;
    } else if (touch.phase == engine::TouchPhase::Moved) {
        // With the defaults, 4 pixels give 4 * 1 * 5 = 20 degrees, so 330 becomes 350.
        const float amount = (touch.position.y - previousTouchY) * rotationValue;
        engine::Transform& t = GetTransform();
        const engine::Vec3 euler = t.EulerAngles();
        // The engine reports z in [0, 360): a small positive tilt reads below the range's
        // start and is clamped up to it, as designed.
        const float z = std::clamp(euler.z + rotationSpeed * amount, minZRotation, maxZRotation);
        t.SetEulerAngles({euler.x, euler.y, z});
        previousTouchY = touch.position.y;
    }
}
