/*
 * Restarts a floating notice from its start height, with or without a text to fade.
 */
#include "game/screens/AdNotice.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

void FloatAdNotice(engine::SceneObject* notice, float startY) {
    if (!notice) return;
    notice->SetActive(true);
    engine::Transform& t = notice->GetTransform();
    engine::Text* text = notice->GetComponentInChildren<engine::Text>();
    // Tweens left from an earlier call would fight the reset below. From 570, the relative move
    // ends at 670.
    engine::Tweens::Kill(&t);
    if (text) engine::Tweens::Kill(text);
    t.SetLocalPosition({0, startY, 0});
    engine::Tweens::LocalMoveY(t, 100, 1).SetRelative().SetUpdate(true);
    if (text) {
        text->SetAlpha(1);
        engine::Tweens::Fade(*text, 0, 1).SetUpdate(true);
    }
}
