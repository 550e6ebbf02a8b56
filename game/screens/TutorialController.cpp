/*
 * Runs a looping hint as a chain of tweens: MoveSprite strokes the hand to the end point, Press
 * grows it, and Return shrinks it while moving it back, then calls MoveSprite again. Each step
 * checks dragged_ before it starts anything, so the first drag ends the chain.
 */
#include "game/screens/TutorialController.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(TutorialController);

void TutorialController::Reflect(engine::Reflector<TutorialController>& r) {
    r.Field("startPosition", &TutorialController::startPosition);
    r.Field("hand", &TutorialController::hand);
    r.Field("moveToEndDur", &TutorialController::moveToEndDur, engine::FieldCheck::Positive(60));
    r.Field("moveToStartDur", &TutorialController::moveToStartDur,
            engine::FieldCheck::Positive(60));
    r.Field("handScaleAmount", &TutorialController::handScaleAmount,
            engine::FieldCheck::Positive(10));
    r.Field("easeMoveToEnd", &TutorialController::easeMoveToEnd);
    r.Field("easeScale", &TutorialController::easeScale);
    r.Field("easeMoveToStart", &TutorialController::easeMoveToStart);
    r.Field("endPosition", &TutorialController::endPosition);
    r.Method("MoveSprite", &TutorialController::MoveSprite);
}

void TutorialController::OnEnable() {
    EventManager::OnDragging.Subscribe(this, &TutorialController::OnDrag);
}

void TutorialController::OnDisable() {
    EventManager::OnDragging.Unsubscribe(this, &TutorialController::OnDrag);
}

void TutorialController::OnDrag(engine::RigidBody*) {
    if (dragged_) return;
    // Set before the kill, so a completion callback that still runs starts no further step.
    dragged_ = true;
    if (engine::Transform* h = hand.Get()) {
        engine::Tweens::Kill(h);
        h->Owner()->SetActive(false);
    }
}

void TutorialController::Start() {
    engine::Transform* h = hand.Get();
    engine::Transform* s = startPosition.Get();
    // Without a start point the first stroke begins wherever the scene placed the hand.
    if (h && s) h->SetPosition(s->Position());
    MoveSprite();
}

void TutorialController::MoveSprite() {
    engine::Transform* h = hand.Get();
    engine::Transform* end = endPosition.Get();
    if (!h || !end || dragged_) return;
    // The callback checks a Ref, as the controller may be gone when the tween ends.
    engine::Ref<TutorialController> self(this);
    tutTween = engine::Tweens::Move(*h, end->Position(), moveToEndDur)
                   .SetEase(easeMoveToEnd)
                   .OnComplete([self] {
                       if (TutorialController* c = self.Get()) c->Press();
                   });
}

void TutorialController::Press() {
    engine::Transform* h = hand.Get();
    if (!h || dragged_) return;
    engine::Ref<TutorialController> self(this);
    // Grows each axis by the same amount: a hand at scale 1 reaches 1.15 with the default 0.15,
    // and Return takes the same 0.15 off, so the size does not drift from loop to loop.
    engine::Tweens::Scale(*h, h->LocalScale() + engine::Vec3{1, 1, 1} * handScaleAmount, 0.5f)
        .SetEase(easeScale)
        .OnComplete([self] {
            if (TutorialController* c = self.Get()) c->Return();
        });
}

void TutorialController::Return() {
    engine::Transform* h = hand.Get();
    if (!h || dragged_) return;
    // Has no completion callback: the shrink runs beside the move back, which carries the chain
    // on.
    engine::Tweens::Scale(*h, h->LocalScale() - engine::Vec3{1, 1, 1} * handScaleAmount, 0.1f)
        .SetEase(easeScale);
    engine::Transform* start = startPosition.Get();
    // With no start point to go back to, the loop ends after this press.
    if (!start) return;
    engine::Ref<TutorialController> self(this);
    engine::Tweens::Move(*h, start->Position(), moveToStartDur)
        .SetEase(easeMoveToStart)
        .OnComplete([self] {
            if (TutorialController* c = self.Get()) c->MoveSprite();
        });
}
