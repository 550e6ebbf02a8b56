#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

/// The game scene's overlay: the in-play HUD (level label, restart, shop, weapons and
/// cross-promotion buttons), the settings toggles, the skin button that slides away while the
/// player is busy, the rating prompt's pacing and the switch to the win view.
class UIManager : public engine::Component {
    COMPONENT(UIManager)
public:
    /// The live instance, or null.
    static UIManager* Instance() { return instance_.Get(); }

    engine::Ref<engine::SceneObject> hapticOn, hapticOff;
    engine::Ref<engine::SceneObject> soundOn, soundOff;
    engine::Ref<engine::SceneObject> btnCpHud;
    engine::Ref<engine::SceneObject> btnSkins;
    engine::Ref<engine::SceneObject> btnWeapons;
    engine::Ref<engine::SceneObject> viewHud;
    engine::Ref<engine::SceneObject> viewSettings;
    engine::Ref<engine::SceneObject> viewRate;
    engine::Ref<engine::SceneObject> viewCrossPromo;
    engine::Ref<engine::SceneObject> viewWin;
    engine::Ref<engine::SceneObject> skinShop;
    /// Idle seconds after which the hidden skin button comes back.
    float timeToShowAgain = 3;
    engine::Ref<engine::Text> txtLevel;
    bool soundToggle = true;
    bool hapticToggle = true;
    float skinBtnTimer = 0;
    bool tweenOutPlaying = false;
    bool tweenInPlaying = false;

    static void Reflect(engine::Reflector<UIManager>& r);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    void UpdateLevelTextUI(const std::string& level);
    void ReloadLevel();
    void ChangeSound();
    void ChangeHaptic();
    void SkinShop();
    void CloseShop();
    void CrossPromotion();
    void OpenCrossPromoApp(const std::string& bundleId);
    void LevelComplete(bool isSIMPLELevel);
    void CheckRateAndCp();

private:
    void ShowToggleLooks();
    void SlideSkinButton();

    static inline engine::Ref<UIManager> instance_;
};
