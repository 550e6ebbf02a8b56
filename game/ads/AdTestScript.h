#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// The developer ad test screen's buttons: each drives one network directly through the ad
/// manager's test operations, bypassing gates, pacing and analytics.
class AdTestScript : public engine::Component {
    COMPONENT(AdTestScript)
public:
    static void Reflect(engine::Reflector<AdTestScript>& r);

    /// AdMob.
    void CallRewarded();
    void CallInterstitial();
    void CallBanner();
    void HideBanner();
    void CallMrec();
    void HideMrec();
    /// Opens the AdMob ad inspector (its result is ignored).
    void CallInspector();
    /// MAX.
    void MaxCallRewarded();
    void MaxCallInterstitial();
    void MaxCallBanner();
    void MaxHideBanner();
    void MaxCallMrec();
    void MaxHideMrec();
};
