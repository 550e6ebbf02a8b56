#pragma once

#include <string>

#include "engine/core/Signal.h"
#include "engine/math/Vec3.h"
#include "game/weapons_props/WeaponType.h"

namespace engine {
class RigidBody;
class SceneObject;
}  // namespace engine

/// The static hub through which components of different subsystems talk.
///
/// Every listener subscribes when enabled and unsubscribes the same handler when disabled: the
/// hub outlives scene reloads and would otherwise keep calling components of a dead scene.
/// Raising an event nobody listens to is normal and silent. Main thread only.
class EventManager {
public:
    EventManager() = delete;

    /// An event that anyone may subscribe to and only its DoFire operation raises.
    template <typename... Args>
    using Event = engine::OwnedSignal<EventManager, Args...>;
    /// An event whose list is open to its owners, who add, remove and raise on it directly.
    template <typename... Args>
    using OpenEvent = engine::Signal<Args...>;

    /// The game scene has started; the level is about to be chosen.
    static inline Event<> OnPreLoadGame;
    static void DoFirePreLoadGame();

    /// A level was cloned into the scene; `levelNo` is its label ("Lv 3", "Boss Level").
    static inline Event<std::string> OnLevelLoaded;
    static void DoFireLevelLoaded(const std::string& levelNo);

    /// The stored cash amount, announced at level start.
    static inline Event<int> OnUpdateCash;
    static void DoFireUpdateCash(int amount);

    /// Every ragdoll of the level has died; `value` is true for a normal level, false for a boss.
    static inline Event<bool> OnLevelComplete;
    static void DoFireLevelComplete(bool value);

    /// The player continued from the level complete screen.
    static inline Event<> OnCompleteContinue;
    static void DoFireCompleteContinue();

    /// The game scene must reload (next level, retry, restart).
    static inline Event<> OnResetLevel;
    static void DoFireResetLevel();

    /// True disables dragging ragdolls.
    static inline Event<bool> OnDisableDrag;
    static void DoFireOnDisableDrag(bool value);

    /// True hides the buttons that must not be used during the boss offer.
    static inline Event<bool> OnDisableBtns;
    static void DoFireOnDisableBtns(bool value);

    /// A ragdoll died (raised once per ragdoll).
    static inline Event<> OnRagdollDie;
    static void DoFireRagdollDie();

    /// A ragdoll's joint broke.
    static inline Event<> OnRagdollJointBreak;
    static void DoFirRagdollJointBreak();

    /// Level progress, 0 to 1.
    static inline Event<float> OnUpdateProgressBar;
    static void DoFireUpdateProgressBar(float val);

    /// Level progress as "dead/target".
    static inline Event<std::string> OnUpdateProgressText;
    static void DoFireUpdateProgressText(const std::string& val);

    /// Skin `index` is applied and stored.
    static inline Event<int> OnPlayerSkinChange;
    static void DoFirePlayerSkinChange(int index);

    /// Skin `index` is shown as a shop preview only.
    static inline Event<int> OnPlayerSkinChangeShop;
    static void DoFirePlayerSkinChangeShop(int index);

    /// A drag holds `rb` this frame.
    static inline Event<engine::RigidBody*> OnDragging;
    static void DoFireDragging(engine::RigidBody* rb);

    /// A drag ended.
    static inline Event<> OnDragEnd;
    static void DoFireDragEnd();

    /// True on every drag frame, false when the drag ends.
    static inline Event<bool> OnDragTnt;
    static void DoFireOnDragTnt(bool isDrag);

    /// Spawn a clone of the template `ragDoll` at world position `pos`.
    static inline Event<engine::SceneObject*, engine::Vec3> spawnRagDollOnTap;
    static void DoFireSpawnRagDollOnTap(engine::SceneObject* ragDoll, const engine::Vec3& pos);

    /// Tap spawning of the template `ragdoll` is switched on or off.
    static inline Event<bool, engine::SceneObject*> activeRagdoll;
    static void DoFireActiveRagdoll(bool state, engine::SceneObject* ragdoll);

    /// Tap mode for ragdolls is switched on (true) or off.
    static inline Event<bool> deactivateRagdollTapSpawn;
    static void DoFireIsRagdollTapSpawning(bool state);

    /// The tap-spawn ragdoll count changed; the button must refresh.
    static inline Event<> updateTapToSpawnRagdollStat;
    static void DoFireUpdateTapToSpawnRagdollStat();

    /// One tap-spawned ragdoll was used up.
    static inline Event<> tapToSpawnRagdollAmountDecrement;
    static void DoFireTapToSpawnRagdollAmountDecrement();

    /// Shows or hides the tap-spawn button effect.
    static inline Event<bool> vfxTapToSpawnRagdoll;
    static void DoFireVfxTapToSpawnRagdoll(bool state);

    /// Shows or hides the tap-spawn tutorial hint.
    static inline Event<bool> tutorialTapToSpawnRagdoll;
    static void DoFireTutorialTapToSpawnRagdoll(bool state);

    /// Rain `amount` extra ragdolls onto the level.
    static inline Event<int> OnSpawnMoreRagdoll;
    static void DoFireSpawnMoreRagdoll(int amount);

    /// Place a weapon of kind `type` at world position `pos`.
    static inline Event<WeaponType, engine::Vec3> OnSpawnWeapon;
    static void DoFireOnSpawnWeapon(WeaponType type, const engine::Vec3& pos);

    /// Whether the loaded level allows weapons.
    static inline Event<bool> checkWeaponSpawning;
    static void DoFireCheckForWeaponSpawning(bool state);

    /// The weapon `weaponType` was selected (true) or put away.
    static inline Event<bool, WeaponType> activateWeapon;
    static void DoFireActivateWeapon(bool state, WeaponType weaponType);

    /// A weapon was placed; tap handling checks whether its count ran out.
    static inline Event<> checkWeaponEmpty;
    static void DoFireCheckAmountEmpty();

    /// Weapon buttons stop their highlight animation.
    static inline Event<> OnDisableWeaponBtnAnim;
    static void DoFireOnDisableWeaponBtnAnim();

    /// A stored weapon count changed.
    static inline Event<> OnUpdateWeaponCount;
    static void DoFireOnUpdateWeaponCount();

    /// The weapon scroll must close.
    static inline Event<> OnCloseWeaponScroll;
    static void DoFireOnCloseWeaponScroll();

    /// An AdMob interstitial or rewarded advert closed.
    static inline OpenEvent<> OnAdmobAdClosed;
    static void DoFireOnAdmobAdClosed();

    /// Health value typed into the testing panel.
    static inline OpenEvent<float> OnTestHealthChange;
    static void DoFireTestHealthChange(float health);

    /// A firework thread burnt down; its rocket fires.
    static inline OpenEvent<> OnFireRocket;
    static void DoFireFireRocket();

    /// A supporting plank left the tower's trigger; the planks fall free.
    static inline OpenEvent<> OnWoodDrag;
    static void DoFireWoodDrag();

    /// A spear hit something.
    static inline OpenEvent<> OnSpearHit;
    static void DoOnSpearHit();

    /// A lever was dragged by `dragger`.
    static inline OpenEvent<engine::SceneObject*> OnLeverDrag;
    static void DoOnLeverDrag(engine::SceneObject* dragger);
};
