#pragma once
// Base of the widgets that draw something (pictures, texts): a colour, an opacity that fade
// tweens drive, and whether the pointer ray cast finds it. Needs a RectTransform on its object.
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/tween/Fadeable.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

class Graphic : public Component, public Fadeable {
public:
    /// Tint; its alpha is the widget's own opacity.
    Color color = Color::White();
    /// The pointer ray cast finds this widget (and so it blocks presses to what lies below).
    bool raycastTarget = true;

    float Alpha() const override { return color.a; }
    /// Clamped to 0..1.
    void SetAlpha(float alpha) override;
    /// The opacity it is drawn with: its own times its canvas groups'.
    float EffectiveAlpha() const;
    /// `color` with the effective opacity.
    Color EffectiveColor() const;

    RectTransform* GetRectTransform() const;
    /// Its rectangle in screen pixels; empty without a RectTransform.
    engine::Rect ScreenRect() const;

protected:
    Graphic() = default;
    /// The fields every graphic authors, for the Reflect of each kind.
    template <class T>
    static void ReflectGraphic(Reflector<T>& r) {
        r.Field("color", static_cast<Color T::*>(&Graphic::color));
        r.Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
    }
};

}  // namespace engine
