#pragma once
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Tilts its object about z with vertical swipes of the first touch, within a fixed range.
class RotateObjectWithSwipe : public engine::Component {
    COMPONENT(RotateObjectWithSwipe)
public:
    /// Degrees per unit of swipe amount.
    float rotationSpeed = 5;
    /// Swipe amount per pixel of vertical finger movement.
    float rotationValue = 1;
    /// The z angle is kept within [minZRotation, maxZRotation] degrees.
    float minZRotation = 320;
    float maxZRotation = 380;
    /// Where the current touch began.
    engine::Vec2 touchStartPosition;
    /// The touch's y at its last change.
    float previousTouchY = 0;

    static void Reflect(engine::Reflector<RotateObjectWithSwipe>& r);

    void Update() override;
};
