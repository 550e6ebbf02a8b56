#pragma once
// A slider: a value between minValue and maxValue, set by code, by tweens or by pressing and
// dragging across the slider's rectangle. It drives the anchors of an optional fill rectangle
// (the bar) and handle rectangle along its direction.
#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SliderDirection.h"

namespace engine {

class Slider : public Selectable {
    COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    /// Values are rounded to whole numbers.
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the start to the value (anchors along the direction).
    Ref<RectTransform> fillRect;
    /// Anchored at the value.
    Ref<RectTransform> handleRect;
    /// Called with the new value whenever SetValue or the pointer changes it.
    EditorEvent1<float> onValueChanged;

    static void Reflect(Reflector<Slider>& r);

    /// The value, always within [minValue, maxValue] (an upper bound below the lower reads as
    /// the lower).
    float Value() const;
    /// Clamps (and rounds with wholeNumbers); onValueChanged when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as a fraction of the range (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& e) override { SetFromPointer(e.position); }
    void OnPointerDrag(const PointerEventData& e) override { SetFromPointer(e.position); }

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(Vec2 screenPoint);
    void UpdateVisuals();
    bool Reversed() const;
    bool Vertical() const;

    float value_ = 0;
};

}  // namespace engine
