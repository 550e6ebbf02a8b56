#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/skins/SkinsData.h"

namespace engine {
class Button;
class Picture;
class RectTransform;
}  // namespace engine

/// The screen of the win view: continue (next level, behind an interstitial), retry (same level),
/// and from a given level on one random locked skin to unlock with a rewarded advert, which also
/// continues without an interstitial.
class LevelCompleteView : public engine::Component {
    COMPONENT(LevelCompleteView)
public:
    engine::Ref<engine::Picture> imgCharIcon;
    /// The visible panel.
    engine::Ref<engine::SceneObject> container;
    /// The skin offer area.
    engine::Ref<engine::SceneObject> skinHolder;
    engine::Ref<engine::Button> btnContinue;
    engine::Ref<engine::Button> btnRetry;
    /// First 1-based level with a skin offer.
    int skinOfferStartLevel = 3;
    engine::Ref<engine::SceneObject> objAdNotAvailable;
    SkinsData* skinsData = nullptr;
    /// Index in the catalogue of the offered skin; -1 without an offer.
    int offerSkin = -1;
    int currentSkin = 0;
    /// The card that holds the buttons and the offer, optional: without an offer it takes
    /// `compactHeight` (canvas units) instead of its authored height, so no blank space is left
    /// where the offer would be.
    engine::Ref<engine::RectTransform> panel;
    float compactHeight = 0;

    static void Reflect(engine::Reflector<LevelCompleteView>& r);

    void Awake() override;
    void OnEnable() override;

    void ButtonContinue();
    void ButtonRetry();
    void UnlockSkinOnRewardAd();
    void SkinUnlocked();

private:
    void StopButtons();
    // Picks the offered skin (or none) and shows the offer area; the offered index or -1.
    int ChooseOffer();
    void FitPanel(bool offered);
    float fullHeight_ = -1;  // the panel's authored height
};
