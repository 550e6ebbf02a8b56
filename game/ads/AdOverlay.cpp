/*
 * Draws the simulated adverts, the consent question and the ad test screen on a canvas of its own.
 * Awake builds every panel once through Panel, Label and Button, and LateUpdate then copies the
 * state of services::AdSimulation onto them each frame by switching panels on or off and rewriting
 * texts. Clicks go the other way, to the simulation, the ads manager or the test script. Apart
 * from the test screen, a click doesn't hide its panel itself; the panel disappears when
 * LateUpdate sees the changed state. Without a simulation no advert or consent panel is shown.
 */
#include "game/ads/AdOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdTestScript.h"
#include "game/ads/AdsManager.h"
#include "services/ads/AdServices.h"

REGISTER_COMPONENT(AdOverlay);

namespace {
// Takes 0xRRGGBB and scales each byte to 0..1: 0xFFD23F becomes 255/255, 210/255 and 63/255, about
// (1, 0.82, 0.25).
engine::Color Rgb(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, a};
}
}  // namespace

// Creates a coloured rectangle under `parent`. The corners are fractions of the parent's
// rectangle, with y growing upwards, so nested panels scale with the one that holds them.
engine::SceneObject* AdOverlay::Panel(const std::string& name, engine::SceneObject* parent,
                                      float x0, float y0, float x1, float y1, unsigned rgb) {
    engine::SceneObject* o = Owner()->GetScene()->CreateObject(name, &parent->GetTransform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = {x0, y0};
    rt->anchorMax = {x1, y1};
    // No extra size, so the rectangle is exactly the area between the anchors.
    rt->sizeDelta = {0, 0};
    o->AddComponent<engine::Picture>()->color = Rgb(rgb);
    return o;
}

// Spans the parent's full width; callers choose only the vertical band, and the text is centred in
// it.
engine::Text* AdOverlay::Label(engine::SceneObject* parent, const std::string& text, int size,
                               unsigned rgb, float y0, float y1) {
    engine::SceneObject* o = Owner()->GetScene()->CreateObject("Label", &parent->GetTransform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, y0};
    rt->anchorMax = {1, y1};
    rt->sizeDelta = {0, 0};
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Rgb(rgb);
    t->alignment = engine::TextAlignment::MiddleCenter;
    // Leaves the text out of raycasts, so a press on it hits the panel behind.
    t->raycastTarget = false;
    return t;
}

// A Panel with a click listener and a centred caption. `onClick` is moved into the listener and
// stays there after this call, so whatever it captures must remain valid as long as the button can
// be clicked.
engine::SceneObject* AdOverlay::Button(const std::string& name, engine::SceneObject* parent,
                                       float x0, float y0, float x1, float y1,
                                       const std::string& label, std::function<void()> onClick) {
    engine::SceneObject* o = Panel(name, parent, x0, y0, x1, y1, 0x3949AB);
    o->AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
    Label(o, label, 34, 0xFFFFFF);
    return o;
}

// An empty `bannerVisible` means no banner; otherwise it holds the network name that LateUpdate
// prints.
bool AdOverlay::BannerShown() {
    const services::AdSimulation* sim = services::AdServices::Simulation();
    return sim && !sim->bannerVisible.empty();
}

// Changes only the screen itself. The entry button follows in the next LateUpdate, which hides it
// while the screen is active.
void AdOverlay::ShowTestScreen(bool shown) {
    testScreen_->SetActive(shown);
}

// Builds the whole tree, with the root first because the other panels hang below it. The closing
// LateUpdate call uses the stored pointers, so each must be assigned before that point.
void AdOverlay::Awake() {
    root_ = Owner()->GetScene()->CreateObject("AdCanvas", &Owner()->GetTransform());
    root_->AddComponent<engine::RectTransform>();
    root_->AddComponent<engine::Canvas>()->sortOrder = SORT_ORDER;

    banner_ = Panel("AdBanner", root_, 0, 0, 1, BANNER_HEIGHT, 0xFFFFFF);
    bannerText_ = Label(banner_, "", 36, 0x1B2233);
    mrec_ = Panel("AdMrec", root_, 0.22f, 0.08f, 0.78f, 0.30f, 0xFFF3C4);
    Label(mrec_, "RAGDOLL SANDBOX\nNew traps every week", 40, 0x1B2233);
    // Its fractions are of the MREC panel, not the screen: x from 0.86 to 0.99 of a panel 0.56
    // wide starting at 0.22 gives about 0.70 to 0.77 of the canvas.
    engine::SceneObject* mrecClose =
        Panel("AdMrecClose", mrec_, 0.86f, 0.80f, 0.99f, 0.98f, 0x1B2233);
    mrecClose_ = mrecClose->AddComponent<engine::Button>();
    // Looks the manager up at click time instead of capturing it, so a manager that is absent then
    // simply makes the click do nothing.
    mrecClose_->onClick.AddListener([] {
        AdsManager* ads = AdsManager::Instance();
        if (!ads) return;
        // One the manager shows has its own hide, which brings the banner back; the test screen
        // and the ad demo show theirs round the manager, so each network hides its own.
        if (ads->isMrecShowing) {
            ads->HideMRec(ads->mrecPlacement);
        } else {
            ads->HideMobMrecBanner();
            ads->HideMrecBanner();
        }
    });
    Label(mrecClose, "X", 30, 0xFFFFFF);

    // The house advert: the game advertising itself.
    fullScreen_ = Panel("AdFullScreen", root_, 0, 0, 1, 1, 0x1B2233);
    title_ = Label(fullScreen_, "RAGDOLL SANDBOX", 84, 0xFFD23F, 0.80f, 0.90f);
    Label(fullScreen_, "Fling them. Drop katanas. Light the TNT.", 40, 0xFFFFFF, 0.74f, 0.80f);
    // The picture: a ragdoll made of blocks under a falling katana, on a sky with ground.
    engine::SceneObject* art =
        Panel("AdPicture", fullScreen_, 0.12f, 0.30f, 0.88f, 0.70f, 0x6EC6FF);
    // Decoration is taken out of raycasts, as are the parts below, leaving the picture panel as
    // the hit.
    Panel("Ground", art, 0, 0, 1, 0.2f, 0x4CAF50)->GetComponent<engine::Picture>()->raycastTarget =
        false;
    // Rectangles as fractions of the picture panel. The head runs from 0.46 to 0.54 of a panel
    // 0.76 wide starting at 0.12, so about 0.47 to 0.53 of the screen.
    const struct {
        float x0, y0, x1, y1;
        unsigned c;
    } parts[] = {
        {0.46f, 0.62f, 0.54f, 0.74f, 0xFFCC99},  // head
        {0.44f, 0.38f, 0.56f, 0.62f, 0xE53935},  // body
        {0.34f, 0.50f, 0.44f, 0.56f, 0xE53935},  // arms, flung out
        {0.56f, 0.55f, 0.66f, 0.61f, 0xE53935},
        {0.44f, 0.20f, 0.49f, 0.38f, 0x283593},  // legs
        {0.51f, 0.20f, 0.56f, 0.38f, 0x283593},
        {0.70f, 0.70f, 0.72f, 0.95f, 0xCFD8DC},  // katana blade
        {0.68f, 0.66f, 0.74f, 0.70f, 0x5D4037},  // hilt
    };
    for (const auto& p : parts)
        Panel("Part", art, p.x0, p.y0, p.x1, p.y1, p.c)
            ->GetComponent<engine::Picture>()
            ->raycastTarget = false;
    // Left empty here; LateUpdate writes the text while an advert is showing.
    countdown_ = Label(fullScreen_, "", 56, 0xFFFFFF, 0.20f, 0.27f);
    engine::SceneObject* closeObj =
        Panel("AdClose", fullScreen_, 0.78f, 0.92f, 0.96f, 0.98f, 0xFFFFFF);
    close_ = closeObj->AddComponent<engine::Button>();
    // Asks the simulation to close the advert; the panel goes once FullScreen() is empty.
    close_->onClick.AddListener([] {
        if (services::AdSimulation* sim = services::AdServices::Simulation()) sim->Close();
    });
    closeLabel_ = Label(closeObj, "X", 48, 0x000000);

    consent_ = Panel("AdConsent", root_, 0, 0, 1, 1, 0x000000);
    // Panel paints opaque, so the colour is set again with an alpha of 0.7 to let the view behind
    // show through.
    consent_->GetComponent<engine::Picture>()->color = Rgb(0x000000, 0.7f);
    engine::SceneObject* box = Panel("ConsentBox", consent_, 0.08f, 0.32f, 0.92f, 0.68f, 0xFFFFFF);
    Label(box,
          "Adverts keep this game free.\nMay our partners use your data\nto show adverts that suit "
          "you?",
          40, 0x1B2233, 0.40f, 0.95f);
    engine::SceneObject* agree = Panel("ConsentAgree", box, 0.55f, 0.08f, 0.92f, 0.32f, 0x43A047);
    agree_ = agree->AddComponent<engine::Button>();
    // Both answers only inform the simulation. The question stays up until ConsentAsked() turns
    // false.
    agree_->onClick.AddListener([] {
        if (services::AdSimulation* sim = services::AdServices::Simulation())
            sim->AnswerConsent(true);
    });
    Label(agree, "Agree", 44, 0xFFFFFF);
    engine::SceneObject* decline =
        Panel("ConsentDecline", box, 0.08f, 0.08f, 0.45f, 0.32f, 0x9E9E9E);
    decline->AddComponent<engine::Button>()->onClick.AddListener([] {
        if (services::AdSimulation* sim = services::AdServices::Simulation())
            sim->AnswerConsent(false);
    });
    Label(decline, "Decline", 44, 0xFFFFFF);
    // The ad test screen: each button drives one network directly.
    auto* script = Owner()->AddComponent<AdTestScript>();
    // Below the settings panel: clear of the HUD row (the gear) and of the banner.
    testEntry_ = Button("AdTestEntry", root_, 0.30f, 0.10f, 0.70f, 0.16f, "Ad test",
                        [this] { ShowTestScreen(true); });
    testScreen_ = Panel("AdTestScreen", root_, 0, 0, 1, 1, 0x101418);
    Label(testScreen_, "Ad test", 64, 0xFFFFFF, 0.90f, 0.97f);
    // Label spans the full width, so the right anchor is pulled in to 0.5 to centre this heading
    // over the left half. The next heading moves its left anchor instead, for the right half.
    Label(testScreen_, "AdMob", 44, 0xFFD23F, 0.84f, 0.89f)->GetRectTransform()->anchorMax = {
        0.5f, 0.89f};
    Label(testScreen_, "MAX", 44, 0xFFD23F, 0.84f, 0.89f)->GetRectTransform()->anchorMin = {0.5f,
                                                                                            0.84f};
    // One row of the test screen: the object's name suffix, its caption and the script method it
    // calls.
    struct Op {
        const char* name;
        const char* label;
        void (AdTestScript::*fn)();
    };
    const Op admob[] = {{"CallRewarded", "Rewarded", &AdTestScript::CallRewarded},
                        {"CallInterstitial", "Interstitial", &AdTestScript::CallInterstitial},
                        {"CallBanner", "Banner", &AdTestScript::CallBanner},
                        {"HideBanner", "Hide banner", &AdTestScript::HideBanner},
                        {"CallMrec", "MREC", &AdTestScript::CallMrec},
                        {"HideMrec", "Hide MREC", &AdTestScript::HideMrec},
                        {"CallInspector", "Inspector", &AdTestScript::CallInspector}};
    // The Max prefix keeps these object names apart from the first column's: "AdTestCallBanner"
    // against "AdTestMaxCallBanner".
    const Op max[] = {{"MaxCallRewarded", "Rewarded", &AdTestScript::MaxCallRewarded},
                      {"MaxCallInterstitial", "Interstitial", &AdTestScript::MaxCallInterstitial},
                      {"MaxCallBanner", "Banner", &AdTestScript::MaxCallBanner},
                      {"MaxHideBanner", "Hide banner", &AdTestScript::MaxHideBanner},
                      {"MaxCallMrec", "MREC", &AdTestScript::MaxCallMrec},
                      {"MaxHideMrec", "Hide MREC", &AdTestScript::MaxHideMrec}};
    // Stacks buttons downwards from 0.82, each 0.07 high with a gap of 0.015. The seventh AdMob
    // button has its top at 0.82 - 6 * 0.085 = 0.31 and ends at 0.24, above the Close button's
    // 0.17; an eighth would end at 0.155 and overlap it.
    auto column = [&](const auto& ops, float x0, float x1) {
        float top = 0.82f;
        for (const Op& op : ops) {
            // Copied so that the listener holds the method pointer itself; `op` refers to a table
            // local to Awake, which is gone by the time of a click.
            auto fn = op.fn;
            Button(std::string("AdTest") + op.name, testScreen_, x0, top - 0.07f, x1, top, op.label,
                   [script, fn] { (script->*fn)(); });
            top -= 0.085f;
        }
    };
    column(admob, 0.05f, 0.47f);
    column(max, 0.53f, 0.95f);
    Button("AdTestClose", testScreen_, 0.30f, 0.10f, 0.70f, 0.17f, "Close",
           [this] { ShowTestScreen(false); });
    testScreen_->SetActive(false);
    // Sets the right visibility at once, so freshly built panels don't wait for the first regular
    // LateUpdate.
    LateUpdate();
}

// Derives visibility from the simulation's present state instead of from events, so an advert
// opened or closed by any route is picked up here.
void AdOverlay::LateUpdate() {
    services::AdSimulation* sim = services::AdServices::Simulation();
    // Points at the simulation's optional advert: null without a simulation, and without a value
    // when nothing is on screen. `full` needs both checks before `**ad` is read.
    const auto* ad = sim ? &sim->FullScreen() : nullptr;
    const bool full = ad && ad->has_value();
    fullScreen_->SetActive(full);
    if (full) {
        const auto& shown = **ad;
        const double left = sim->CountdownLeft();
        const bool rewarded = shown.kind == services::SimAdKind::Rewarded;
        title_->text =
            shown.kind == services::SimAdKind::AppOpen ? "WELCOME BACK!" : "RAGDOLL SANDBOX";
        char line[96];
        // Rounds up, so 4.2 seconds left reads 5 and the last second reads 1; at zero the text
        // changes to the closing message instead of showing 0.
        if (left > 0)
            std::snprintf(line, sizeof line, rewarded ? "Reward in %d" : "Ad - %d",
                          static_cast<int>(std::ceil(left)));
        else
            std::snprintf(line, sizeof line, "%s",
                          rewarded ? "Reward earned!" : "Thanks for watching");
        countdown_->text = line;
        // A rewarded advert may be skipped (no reward); an interstitial closes after its countdown.
        close_->Owner()->SetActive(left <= 0 || rewarded);
        // "Skip" can be seen only on a rewarded advert, since for the other kinds the button is
        // hidden until the countdown ends.
        closeLabel_->text = left > 0 ? "Skip" : "X";
        // The game waits under the advert; the close handlers give it its normal speed back.
        // (An app-open advert sets its own near-stop.)
        if (shown.kind != services::SimAdKind::AppOpen) engine::Time::SetTimeScale(0);
        paused_ = true;
    } else if (paused_) {
        paused_ = false;
    }
    const bool banner = sim && !sim->bannerVisible.empty();
    banner_->SetActive(banner);
    // Rebuilds the caption only when the network changes. `bannerNetwork_` keeps its value while
    // the banner is hidden, so the same network returning reuses the text.
    if (banner && sim->bannerVisible != bannerNetwork_) {
        bannerNetwork_ = sim->bannerVisible;
        bannerText_->text = "Ragdoll Sandbox - " + bannerNetwork_ + " banner";
    }
    mrec_->SetActive(sim && !sim->mrecVisible.empty());
    consent_->SetActive(sim && sim->ConsentAsked());
    // The entry shows beside the settings view, in development builds only.
    bool settingsOpen = false;
    // Finds the settings view by its object name in the active scene. If there is none, or one of
    // its parents is inactive, the entry stays hidden; renaming that object would hide the entry
    // too.
    if (DEVELOPMENT_BUILD)
        if (engine::SceneObject* o = engine::Engine::Current().Scenes().Active().Find("Settings"))
            settingsOpen = o->ActiveInHierarchy();
    testEntry_->SetActive(settingsOpen && !testScreen_->ActiveSelf());
}
