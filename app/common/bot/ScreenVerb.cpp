#include "app/common/bot/ScreenVerb.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/RewardedAds.h"

namespace {
// Real seconds between two clicks: screens animate and close with delays of about a second.
constexpr double kClickGap = 1.2;

// The components of kind T in the active scene whose objects are named `name`, shown or not, in
// the order of the scene's hierarchy. The bot asks every frame; the scene is searched again only
// when an object was made, renamed or given a component since (a scene load makes them all
// anew), so a frame in between costs a few handle reads, and no frame allocates once the lists
// have grown to what the scene holds. Destroyed ones read as missing.
template <class T>
class NamedInScene {
public:
    static const std::vector<engine::Ref<T>>& Find(std::string_view name) {
        static std::deque<NamedInScene> all;  // one per name asked for; stays put as it grows
        engine::Scene& scene = engine::Engine::Current().Scenes().Active();
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const NamedInScene& n) { return n.name_ == name; });
        NamedInScene& n = it != all.end() ? *it : all.emplace_back(name);
        const std::uint64_t version = engine::SceneObject::LookupVersion();
        if (!n.searched_ || n.version_ != version || n.scene_ != &scene) {
            // Every object hangs under a root: walking them into buffers that keep their room
            // finds the same components as a scene search without a new list each time.
            static std::vector<T*> under;
            n.found_.clear();
            for (engine::SceneObject* root : scene.Roots()) {
                root->GetComponentsInChildren(under, true);
                for (T* c : under)
                    if (c->Owner()->Name() == name) n.found_.emplace_back(c);
            }
            n.searched_ = true;
            n.version_ = version;
            n.scene_ = &scene;
        }
        return n.found_;
    }
    explicit NamedInScene(std::string_view name) : name_(name) {}

private:
    std::string name_;
    bool searched_ = false;
    std::uint64_t version_ = 0;
    const engine::Scene* scene_ = nullptr;
    std::vector<engine::Ref<T>> found_;
};

// Live as Scene::FindObjectsOfType takes it, and still in the active scene.
bool IsLive(const engine::Component* c) {
    return c->IsActiveAndEnabled() && !c->IsDestroying() &&
           c->Owner()->GetScene() == &engine::Engine::Current().Scenes().Active();
}
}  // namespace

engine::Button* ScreenVerb::FindButton(std::string_view name) {
    for (const engine::Ref<engine::Button>& ref : NamedInScene<engine::Button>::Find(name))
        if (engine::Button* b = ref.Get();
            b && IsLive(b) && b->Owner()->ActiveInHierarchy() && b->IsInteractable())
            return b;
    return nullptr;
}

bool ScreenVerb::IsShown(std::string_view name) {
    for (const engine::Ref<engine::RectTransform>& ref :
         NamedInScene<engine::RectTransform>::Find(name))
        if (engine::RectTransform* r = ref.Get(); r && IsLive(r) && r->Owner()->ActiveInHierarchy())
            return true;
    return false;
}

bool ScreenVerb::OverInterface(engine::Vec2 screenPoint) {
    static std::vector<engine::UIRaycastResult> hits;  // keeps its room from one ask to the next
    engine::EventSystem::RaycastAll(screenPoint, hits);
    return !hits.empty();
}

bool ScreenVerb::Click(engine::Input& input, engine::Button* button) {
    // True here means that a screen is open, not that a press went out, so the bot keeps from
    // dragging while a button is missing or the gap is running. A click at 10.0 seconds holds back
    // the next until 11.2.
    if (!button || engine::Time::RealNow() < nextClick_) return true;
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect) return true;
    at_ = rect->ScreenRect().Center();
    input.InjectPointerDown(at_);
    releasePending_ = true;
    nextClick_ = engine::Time::RealNow() + kClickGap;
    ++clicks_;
    return true;
}

bool ScreenVerb::Press(engine::Input& input, std::string_view name) {
    engine::Button* b = FindButton(name);
    return b && Click(input, b);
}

bool ScreenVerb::Step(engine::Input& input) {
    if (releasePending_) {
        input.InjectPointerUp(at_);
        releasePending_ = false;
        return true;
    }
    if (IsShown("Rate")) return Click(input, FindButton("Star3"));
    if (IsShown("BossOffer")) {
        // Play when an advert would pay for it, otherwise decline once the button shows.
        if (RewardedAds::IsLoaded()) return Click(input, FindButton("BtnPlay"));
        return Click(input, FindButton("BtnNoThanks"));
    }
    if (IsShown("Win")) {
        if (engine::Button* b = FindButton("BtnContinue")) return Click(input, b);
        return true;
    }
    // A panel the bot never opens on purpose, opened by a tap that met its HUD button: closed, as
    // a player would, instead of covering the level for good.
    for (const char* panel : {"Settings", "CrossPromo", "Shop"})
        if (IsShown(panel)) return Click(input, FindButton("BtnClose"));
    return false;
}
