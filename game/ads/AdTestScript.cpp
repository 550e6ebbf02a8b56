/*
 * Forwards the buttons of the ad test screen to the ad manager, found afresh on every press, so a
 * press does nothing when there is no manager; the ad inspector alone goes straight to the AdMob
 * service.
 */
#include "game/ads/AdTestScript.h"

#include "game/ads/AdsManager.h"
#include "services/ads/AdServices.h"

REGISTER_COMPONENT(AdTestScript);

// Each handler is registered under a string equal to its method name, which makes it reachable by
// name, so a new button handler needs an entry here as well.
void AdTestScript::Reflect(engine::Reflector<AdTestScript>& r) {
    r.Method("CallRewarded", &AdTestScript::CallRewarded);
    r.Method("CallInterstitial", &AdTestScript::CallInterstitial);
    r.Method("CallBanner", &AdTestScript::CallBanner);
    r.Method("HideBanner", &AdTestScript::HideBanner);
    r.Method("CallMrec", &AdTestScript::CallMrec);
    r.Method("HideMrec", &AdTestScript::HideMrec);
    r.Method("CallInspector", &AdTestScript::CallInspector);
    r.Method("MaxCallRewarded", &AdTestScript::MaxCallRewarded);
    r.Method("MaxCallInterstitial", &AdTestScript::MaxCallInterstitial);
    r.Method("MaxCallBanner", &AdTestScript::MaxCallBanner);
    r.Method("MaxHideBanner", &AdTestScript::MaxHideBanner);
    r.Method("MaxCallMrec", &AdTestScript::MaxCallMrec);
    r.Method("MaxHideMrec", &AdTestScript::MaxHideMrec);
}

namespace {
// A template lets each handler pass its own lambda directly. The null check lives here once, so
// the handlers can take the manager by reference.
template <class F>
void WithManager(F f) {
    if (AdsManager* ads = AdsManager::Instance()) f(*ads);
}
}  // namespace

void AdTestScript::CallRewarded() {
    WithManager([](AdsManager& a) { a.ShowMobRewarded(); });
}
void AdTestScript::CallInterstitial() {
    WithManager([](AdsManager& a) { a.ShowMobInter(); });
}
void AdTestScript::CallBanner() {
    WithManager([](AdsManager& a) { a.ShowMobBanner(); });
}
void AdTestScript::HideBanner() {
    WithManager([](AdsManager& a) { a.HideMobBanner(); });
}
void AdTestScript::CallMrec() {
    WithManager([](AdsManager& a) { a.ShowMobMrecBanner(); });
}
void AdTestScript::HideMrec() {
    WithManager([](AdsManager& a) { a.HideMobMrecBanner(); });
}
void AdTestScript::CallInspector() {
    // Admob() is null when no service is installed. The empty braces pass an empty result
    // callback.
    if (services::AdmobService* admob = services::AdServices::Admob()) admob->OpenAdInspector({});
}
void AdTestScript::MaxCallRewarded() {
    // The manager's names without "Mob" are the MAX operations: ShowRewarded here, ShowMobRewarded
    // for AdMob.
    WithManager([](AdsManager& a) { a.ShowRewarded(); });
}
void AdTestScript::MaxCallInterstitial() {
    WithManager([](AdsManager& a) { a.ShowInter(); });
}
void AdTestScript::MaxCallBanner() {
    WithManager([](AdsManager& a) { a.ShowMaxBanner(); });
}
void AdTestScript::MaxHideBanner() {
    WithManager([](AdsManager& a) { a.HideMaxBanner(); });
}
void AdTestScript::MaxCallMrec() {
    WithManager([](AdsManager& a) { a.ShowMrecBanner(); });
}
void AdTestScript::MaxHideMrec() {
    WithManager([](AdsManager& a) { a.HideMrecBanner(); });
}
