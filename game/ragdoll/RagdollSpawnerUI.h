#pragma once
#include <string>

#include "engine/events/EditorEvent.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class Slider;
class Text;
class SceneObject;
}  // namespace engine

/// The HUD's spawning buttons and level progress: the tap-to-spawn button with its stored count
/// and its rewarded refill, the rain-of-ragdolls button, and the progress bar with its text.
/// At most one of the two buttons shows; the level picks which when it starts.
class RagdollSpawnerUI : public engine::Component {
    COMPONENT(RagdollSpawnerUI)
public:
    engine::Ref<engine::Button> btnOnTapToSpawnRagdoll;
    engine::Ref<engine::Text> txtbtnOnTapToSpawnRagdoll;
    engine::Ref<engine::Text> txtGetTapSpawnRagdoll;
    engine::Ref<engine::SceneObject> onAdOnTapToSpawnRagdoll;
    engine::Ref<engine::SceneObject> onCurrencyOnTapToSpawnRagdoll;
    /// Working copy of the stored count.
    int tapToSpawnRagdollAmount = 0;
    /// Ragdolls granted by the first refill.
    int tapToSpawnRagdollIncrease = 5;
    /// Extra ragdolls granted by every later refill.
    int tapToSpawnRagdollIncreaseAfterAd = 5;
    engine::Ref<engine::Button> btnRainOfRagdoll;
    engine::Ref<engine::Text> txtbtnRainOfRagdoll;
    /// Ragdolls in the next rain.
    int rainOfRagdollSpawnAmount = 5;
    /// Added to the rain amount after the first rain of the level.
    int spawnIncrease = 5;
    /// Sprite name of the legendary (purple) button face.
    std::string spPurple = "button_purple";
    /// Colour of the legendary face: sprites are drawn as plain shapes, so a face is a colour.
    engine::Color clrPurple{0.58f, 0.3f, 0.9f, 1.f};
    engine::Ref<engine::SceneObject> viewProgressBar;
    engine::Ref<engine::Slider> sliderProgress;
    engine::Ref<engine::Text> txtProgress;
    /// Hint shown while tap mode waits for its first tap.
    engine::Ref<engine::SceneObject> vfxTapTpSpawnRagdoll;
    /// The tap button's shine, hidden while tap mode is armed.
    engine::Ref<engine::SceneObject> shineTapToSpawn;
    /// Tint of the tap button while tap mode is armed.
    engine::Color ClrBtnTapTpSpawn{1.f, 0.85f, 0.3f, 1.f};
    /// The running progress-bar tween.
    engine::Tween tweenProgressbar;
    /// The rain button was upgraded in this level.
    bool isButtonSwitch = false;

    static void Reflect(engine::Reflector<RagdollSpawnerUI>& r);

    /// The live HUD instance, or null.
    static RagdollSpawnerUI* Instance() { return m_Instance.Get(); }

    /// The level's choice of button: `state` is true when the level carries a rain spawner.
    void RagdollSpawnBtnState(bool state);
    /// Raises OnSpawnMoreRagdoll with `amount` (for content wiring).
    void SpawnRagdolls(int amount);
    /// Click of the tap-to-spawn button: arm tap mode, or offer the rewarded refill.
    void OnBtnTappedSpawnRagdoll();
    /// Click of the rain button: a rewarded advert, then a rain.
    void SpawnRainOfRagdolls();
    /// After a rewarded rain advert: upgrade the button once, then rain `count` ragdolls.
    void RewardAdSpawnRagdoll(int count);
    /// Refreshes the tap button's look; at 0 tap mode switches off.
    void UpdateTapToSpawnRagdollStat();
    /// One tapped ragdoll was spent.
    void TapToSpawnRagdollDecrement();
    void SetTapToSpawnRagdollButtonStats();
    void VfxTapToSpawnRagdoll(bool state);
    void TutorialTapTOSpawnRagdoll(bool state);
    void UpdateProgressbar(float val);
    void UpdateProgresText(const std::string& val);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnTapSpawnRagDoll();
    void RefillTapToSpawn();
    void SetFace(engine::Button* button, const std::string& sprite);

    /// The tap button's own face colour, shown whenever it is not tinted as armed.
    engine::Color tapFace_ = engine::Color::White();
    engine::ListenerId tapListener_ = 0;
    engine::ListenerId rainListener_ = 0;
    static inline engine::Ref<RagdollSpawnerUI> m_Instance;
};
