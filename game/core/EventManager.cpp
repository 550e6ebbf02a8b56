/*
 * Gives game code one function per game-wide event, each raising a single event member with its
 * arguments unchanged. No function here checks, stores or combines anything, so the meaning and
 * valid range of a value are a matter between the caller and the listeners. Function and event
 * names do not always match, so follow the body to find which event a call reaches.
 */
#include "game/core/EventManager.h"

void EventManager::DoFirePreLoadGame() {
    OnPreLoadGame.Raise();
}
void EventManager::DoFireLevelLoaded(const std::string& levelNo) {
    OnLevelLoaded.Raise(levelNo);
}
void EventManager::DoFireUpdateCash(int amount) {
    OnUpdateCash.Raise(amount);
}
void EventManager::DoFireLevelComplete(bool value) {
    OnLevelComplete.Raise(value);
}
void EventManager::DoFireCompleteContinue() {
    OnCompleteContinue.Raise();
}
void EventManager::DoFireResetLevel() {
    OnResetLevel.Raise();
}
void EventManager::DoFireOnDisableDrag(bool value) {
    OnDisableDrag.Raise(value);
}
void EventManager::DoFireOnDisableBtns(bool value) {
    OnDisableBtns.Raise(value);
}
void EventManager::DoFireRagdollDie() {
    OnRagdollDie.Raise();
}
// Callers must use this exact spelling, which differs from the DoFire prefix of its neighbours.
void EventManager::DoFirRagdollJointBreak() {
    OnRagdollJointBreak.Raise();
}
// The value is not clamped here, so listeners get whatever the caller computed. The progress text
// is a separate event and has to be raised on its own.
void EventManager::DoFireUpdateProgressBar(float val) {
    OnUpdateProgressBar.Raise(val);
}
void EventManager::DoFireUpdateProgressText(const std::string& val) {
    OnUpdateProgressText.Raise(val);
}
void EventManager::DoFirePlayerSkinChange(int index) {
    OnPlayerSkinChange.Raise(index);
}
// Separate from OnPlayerSkinChange: raising one does not raise the other, even though both carry
// an index.
void EventManager::DoFirePlayerSkinChangeShop(int index) {
    OnPlayerSkinChangeShop.Raise(index);
}
void EventManager::DoFireDragging(engine::RigidBody* rb) {
    OnDragging.Raise(rb);
}
void EventManager::DoFireDragEnd() {
    OnDragEnd.Raise();
}
void EventManager::DoFireOnDragTnt(bool isDrag) {
    OnDragTnt.Raise(isDrag);
}
void EventManager::DoFireSpawnRagDollOnTap(engine::SceneObject* ragDoll, const engine::Vec3& pos) {
    spawnRagDollOnTap.Raise(ragDoll, pos);
}
// The state comes first and the object second, and listeners receive them in that order.
void EventManager::DoFireActiveRagdoll(bool state, engine::SceneObject* ragdoll) {
    activeRagdoll.Raise(state, ragdoll);
}
// The flag is not inverted on its way to deactivateRagdollTapSpawn, so true here reaches its
// listeners as true.
void EventManager::DoFireIsRagdollTapSpawning(bool state) {
    deactivateRagdollTapSpawn.Raise(state);
}
void EventManager::DoFireUpdateTapToSpawnRagdollStat() {
    updateTapToSpawnRagdollStat.Raise();
}
void EventManager::DoFireTapToSpawnRagdollAmountDecrement() {
    tapToSpawnRagdollAmountDecrement.Raise();
}
void EventManager::DoFireVfxTapToSpawnRagdoll(bool state) {
    vfxTapToSpawnRagdoll.Raise(state);
}
void EventManager::DoFireTutorialTapToSpawnRagdoll(bool state) {
    tutorialTapToSpawnRagdoll.Raise(state);
}
void EventManager::DoFireSpawnMoreRagdoll(int amount) {
    OnSpawnMoreRagdoll.Raise(amount);
}
void EventManager::DoFireOnSpawnWeapon(WeaponType type, const engine::Vec3& pos) {
    OnSpawnWeapon.Raise(type, pos);
}
void EventManager::DoFireCheckForWeaponSpawning(bool state) {
    checkWeaponSpawning.Raise(state);
}
void EventManager::DoFireActivateWeapon(bool state, WeaponType weaponType) {
    activateWeapon.Raise(state, weaponType);
}
// Raises checkWeaponEmpty, which carries no weapon type, so listeners must find out for themselves
// which weapon is meant.
void EventManager::DoFireCheckAmountEmpty() {
    checkWeaponEmpty.Raise();
}
void EventManager::DoFireOnDisableWeaponBtnAnim() {
    OnDisableWeaponBtnAnim.Raise();
}
void EventManager::DoFireOnUpdateWeaponCount() {
    OnUpdateWeaponCount.Raise();
}
void EventManager::DoFireOnCloseWeaponScroll() {
    OnCloseWeaponScroll.Raise();
}
void EventManager::DoFireOnAdmobAdClosed() {
    OnAdmobAdClosed.Raise();
}
void EventManager::DoFireTestHealthChange(float health) {
    OnTestHealthChange.Raise(health);
}
void EventManager::DoFireFireRocket() {
    OnFireRocket.Raise();
}
void EventManager::DoFireWoodDrag() {
    OnWoodDrag.Raise();
}
void EventManager::DoOnSpearHit() {
    OnSpearHit.Raise();
}
// The dragger pointer is passed on without a null check.
void EventManager::DoOnLeverDrag(engine::SceneObject* dragger) {
    OnLeverDrag.Raise(dragger);
}
