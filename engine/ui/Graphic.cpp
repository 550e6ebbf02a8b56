/*
 * Works out a widget's drawn opacity and screen rectangle afresh on each call, from its own
 * fields, its canvas groups and its RectTransform.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::SetAlpha(float alpha) {
    color.a = std::clamp(alpha, 0.f, 1.f);
}

float Graphic::EffectiveAlpha() const {
    // A widget at 0.5 under one group at 0.5 is drawn at 0.25.
    return std::clamp(color.a, 0.f, 1.f) * CanvasGroup::AlphaAt(Owner());
}

Color Graphic::EffectiveColor() const {
    Color c = color;
    c.a = EffectiveAlpha();
    return c;
}

RectTransform* Graphic::GetRectTransform() const {
    return RectTransform::Of(*Owner());
}

engine::Rect Graphic::ScreenRect() const {
    const RectTransform* rt = GetRectTransform();
    return rt ? rt->ScreenRect() : engine::Rect{};
}

}  // namespace engine
