/*
 * Drives the rating prompt from its star buttons. Enabling resets the message and the stars and
 * gives each button a listener that knows its position; a tap ends in StarClicked, which fills
 * stars, may open the store, and hides the owner after a delay. Listener ids are kept by star
 * index, so btnStars must keep its order while the prompt is enabled.
 */
#include "game/screens/GameRateSystem.h"

#include "engine/platform/Url.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(GameRateSystem);

void GameRateSystem::Reflect(engine::Reflector<GameRateSystem>& r) {
    r.Field("spStarDefault", &GameRateSystem::spStarDefault);
    r.Field("spStarFilled", &GameRateSystem::spStarFilled);
    r.Field("btnStars", &GameRateSystem::btnStars);
    r.Field("txtMsg", &GameRateSystem::txtMsg);
    r.Field("msgDefault", &GameRateSystem::msgDefault);
    r.Field("msgTy", &GameRateSystem::msgTy);
    r.Method("StarClicked", &GameRateSystem::StarClicked);
    r.Method("OpenAppInStore", &GameRateSystem::OpenAppInStore);
}

void GameRateSystem::SetStar(size_t i, const std::string& sprite) {
    // An index past the list or an empty reference is ignored, so callers need not check their
    // stars.
    engine::Button* b = i < btnStars.size() ? btnStars[i].Get() : nullptr;
    if (!b) return;
    // The star picture is the button's own, or the first one below it.
    auto* pic = b->GetComponent<engine::Picture>();
    if (!pic) pic = b->GetComponentInChildren<engine::Picture>();
    if (pic) pic->sprite = sprite;
}

void GameRateSystem::OnEnable() {
    if (engine::Text* t = txtMsg.Get()) t->text = msgDefault;
    // One slot for each star, left at 0 where there is no button, so that OnDisable can pair ids
    // with buttons by index.
    listeners_.assign(btnStars.size(), 0);
    for (size_t i = 0; i < btnStars.size(); ++i) {
        SetStar(i, spStarDefault);
        if (engine::Button* b = btnStars[i].Get()) {
            const int stars = static_cast<int>(i);
            listeners_[i] = b->onClick.AddListener([this, stars] { StarClicked(stars); });
        }
    }
}

void GameRateSystem::OnDisable() {
    for (size_t i = 0; i < btnStars.size() && i < listeners_.size(); ++i)
        if (engine::Button* b = btnStars[i].Get()) b->onClick.RemoveListener(listeners_[i]);
    listeners_.clear();
}

void GameRateSystem::StarClicked(int stars) {
    if (stars >= 0) {
        for (size_t i = 0; i <= static_cast<size_t>(stars) && i < btnStars.size(); ++i)
            SetStar(i, spStarFilled);
        // The position is 0-based: 3 fills stars 0 to 3, which is a four-star rating, and opens
        // the store. A tap on position 2 fills three stars and only gets the thanks.
        if (stars > 2) {
            Kestrelan::Tools::GlobalPrefs::Rated(7);
            OpenAppInStore();
        }
    }
    if (engine::Text* t = txtMsg.Get()) t->text = msgTy;
    // The prompt may be destroyed during the second of waiting, so the callback checks the object
    // again before hiding it.
    engine::Ref<engine::SceneObject> self(Owner());
    engine::Tweens::DelayedCall(1.f, [self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);
    }).SetTarget(Owner());
}

void GameRateSystem::OpenAppInStore() {
    engine::Url::Open("market://details?id=" + engine::Url::ApplicationId());
}
