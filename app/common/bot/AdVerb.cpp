/*
 * Watches the advert simulation once per frame and answers it with pointer clicks spread over two
 * frames, press then release. Step reports true while it needs the pointer or an advert or dialog
 * is up, and false at once when there is no simulation. LevelCompleted and TakeFollowing open and
 * close the window in which an advert's name is noted.
 */
#include "app/common/bot/AdVerb.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdOverlay.h"
#include "services/ads/AdServices.h"

namespace {
// Searches the scenes in order and keeps the first overlay found; null when there is none.
AdOverlay* Overlay() {
    AdOverlay* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&found](engine::Scene& s) {
        if (!found) found = s.FindObjectOfType<AdOverlay>();
    });
    return found;
}

}  // namespace

void AdVerb::LevelCompleted() {
    watching_ = true;
    following_ = "none";
}

std::string AdVerb::TakeFollowing() {
    watching_ = false;
    return std::exchange(following_, "none");
}

// Returns true even when there is nothing to press, because the advert or dialog is still up and
// Step passes this result on.
bool AdVerb::Click(engine::Input& input, engine::Button* button) {
    if (!button || !button->Owner()->ActiveInHierarchy()) return true;
    auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect) return true;
    at_ = rect->ScreenRect().Center();
    input.InjectPointerDown(at_);
    releasePending_ = true;
    return true;
}

bool AdVerb::Step(engine::Input& input) {
    services::AdSimulation* sim = services::AdServices::Simulation();
    if (!sim) return false;
    // The release waits for the next frame, so the press is seen as a frame of its own. It reuses
    // the stored point, as the button may have gone since.
    if (releasePending_) {
        input.InjectPointerUp(at_);
        releasePending_ = false;
        closePending_ = true;
        return true;
    }
    if (closePending_ && !sim->FullScreen()) {
        closePending_ = false;
        ++closed_;
    }
    if (sim->Shown() != lastShown_) {
        lastShown_ = sim->Shown();
        // Only the first full-screen advert after a level is noted; later ones find the name
        // already set.
        if (watching_ && following_ == "none" && sim->FullScreen())
            following_ = services::SimFullScreenName(sim->FullScreen()->kind);
    }
    AdOverlay* overlay = Overlay();
    if (sim->ConsentAsked()) return overlay ? Click(input, overlay->AgreeButton()) : true;
    if (!sim->FullScreen()) return false;
    // Waits the countdown out, as a player who wants the reward would.
    if (sim->CloseOffered() && overlay) return Click(input, overlay->CloseButton());
    return true;
}
