#include "app/common/AutoPlayer.h"

#include "app/common/BotAim.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"

namespace {
// Looked up afresh on each call, so no pointer to a level is kept across a load. Null when the
// active scene has no level manager.
Level* CurrentLevel() {
    auto* lm = engine::Engine::Current().Scenes().Active().FindObjectOfType<LevelManager>();
    return lm ? lm->CurrentLevelInstance() : nullptr;
}
}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine, uint32_t seed, int levels)
    : engine_(engine), rng_(seed), levels_(levels), verbs_(engine) {
    EventManager::OnLevelLoaded.Subscribe(this, &AutoPlayer::OnLevelLoaded);
    EventManager::OnLevelComplete.Subscribe(this, &AutoPlayer::OnLevelComplete);
    EventManager::OnRagdollJointBreak.Subscribe(this, &AutoPlayer::OnJointBreak);
}

// The events hold this object's address, so each subscription of the constructor must be undone
// here or a later event would call a destroyed bot.
AutoPlayer::~AutoPlayer() {
    EventManager::OnLevelLoaded.Unsubscribe(this, &AutoPlayer::OnLevelLoaded);
    EventManager::OnLevelComplete.Unsubscribe(this, &AutoPlayer::OnLevelComplete);
    EventManager::OnRagdollJointBreak.Unsubscribe(this, &AutoPlayer::OnJointBreak);
}

void AutoPlayer::OnLevelLoaded(const std::string& label) {
    // Counted once the screens have moved on: the last death's own joint breaks come after it.
    if (phase_ == Phase::LevelDone) {
        current_.ad = ads_.TakeFollowing();
        completed_.push_back(current_);
        // Boss levels are listed in the summary but don't count towards the requested number.
        if (!current_.boss) ++normalCompleted_;
    }
    current_ = {};
    current_.label = label;
    noTargetSince_ = -1;
    props_.Reset();
    levelStart_ = engine::Time::Now();
    phase_ = Phase::Waiting;
    phaseUntil_ = engine::Time::RealNow() + 0.8;  // let the level settle
}

void AutoPlayer::OnLevelComplete(bool normal) {
    current_.boss = !normal;
    if (Level* level = CurrentLevel()) current_.ragdolls = level->targetAmount;
    current_.seconds = engine::Time::Now() - levelStart_;
    props_.Abort();
    current_.props = props_.SetOff();
    if (phase_ == Phase::Lifting || phase_ == Phase::Flinging)
        engine_.GetInput().InjectPointerUp(pointer_);
    if (phase_ == Phase::Verb) verbs_.Abort();
    phase_ = Phase::LevelDone;
    ads_.LevelCompleted();
}

void AutoPlayer::OnJointBreak() {
    ++current_.jointsBroken;
}

bool AutoPlayer::PickTarget() {
    Level* level = CurrentLevel();
    engine::Camera* cam = engine::Camera::Main();
    if (!level || !cam) return false;
    auto pressable = [](engine::Vec2 s) {
        return s.x > 0 && s.y > 0 && s.x < engine::Screen::Width() &&
               s.y < engine::Screen::Height() && !ScreenVerb::OverInterface(s);
    };
    candidates_.clear();
    for (auto& r : level->playerRagdolls) {
        PlayerRagdoll* p = r.Get();
        if (!p || p->isDead || !p->Owner()->ActiveInHierarchy()) continue;
        p->Owner()->GetComponentsInChildren(bodies_);
        for (engine::RigidBody* rb : bodies_) candidates_.push_back({p, rb});
    }
    // Presses that really grab a limb (nothing in front) are preferred, any of them as likely
    // as another. The limbs are tried in a random order and the first one that takes a press
    // wins: the same odds as picking among all that do, without a probe of every limb (each
    // probe is a sphere cast through the level).
    for (size_t i = 0; i < candidates_.size(); ++i) {
        std::swap(
            candidates_[i],
            candidates_[std::uniform_int_distribution<size_t>(i, candidates_.size() - 1)(rng_)]);
        // Named copies, not a structured binding: clang 14 (the browser's) cannot capture one.
        const auto p = candidates_[i].first;
        const auto rb = candidates_[i].second;
        auto ours = [&](engine::Vec2 at, engine::RigidBody* got) {
            return pressable(at) && got->GetComponentInParent<PlayerRagdoll>() == p;
        };
        if (auto grab = FindGrabPoint(*cam, rb->Position(), ours)) {
            target_ = grab->body;
            pressAt_ = grab->screen;
            return true;
        }
    }
    // None takes a press: a limb shown on the screen, pressed on its centre.
    std::vector<engine::RigidBody*>& limbs = limbs_;
    limbs.clear();
    for (auto [p, rb] : candidates_) {
        engine::Vec3 s = cam->WorldToScreenPoint(rb->Position());
        if (s.z > 0 && pressable({s.x, s.y})) limbs.push_back(rb);
    }
    if (limbs.empty()) return false;
    engine::RigidBody* pick =
        limbs[std::uniform_int_distribution<size_t>(0, limbs.size() - 1)(rng_)];
    target_ = pick;
    engine::Vec3 s = cam->WorldToScreenPoint(pick->Position());
    pressAt_ = {s.x, s.y};
    return true;
}

void AutoPlayer::CheckCap() {
    if (phase_ == Phase::LevelDone || engine::Time::Now() - levelStart_ < kLevelCapSeconds) return;
    stuck_ = true;
    std::printf(
        "autoplay: level \"%s\" is stuck: not complete after %.0f s; living ragdolls (hips):",
        current_.label.c_str(), kLevelCapSeconds);
    int living = 0;
    if (Level* level = CurrentLevel()) {
        for (auto& r : level->playerRagdolls) {
            PlayerRagdoll* p = r.Get();
            if (!p || p->isDead || !p->Owner()->ActiveInHierarchy()) continue;
            ++living;
            engine::Vec3 at = p->GetTransform().Position();
            if (auto* rb = p->GetComponentInChildren<engine::RigidBody>()) at = rb->Position();
            std::printf(" %s at (%.2f, %.2f, %.2f)", p->Owner()->Name().c_str(), at.x, at.y, at.z);
        }
    }
    if (living == 0) std::printf(" none");
    std::printf("\n");
    if (phase_ == Phase::Lifting || phase_ == Phase::Flinging)
        engine_.GetInput().InjectPointerUp(pointer_);
}

void AutoPlayer::BeforeFrame() {
    if (Finished()) return;
    CheckCap();
    if (stuck_) return;
    engine::Input& input = engine_.GetInput();
    const double now = engine::Time::RealNow();
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    // An advert covers everything: close it first.
    if (ads_.Step(input)) return;
    // Open screens come first; the bot never drags under one.
    if ((phase_ == Phase::Waiting || phase_ == Phase::Cooling || phase_ == Phase::LevelDone) &&
        screens_.Step(input))
        return;
    switch (phase_) {
        case Phase::Waiting:
            if (now < phaseUntil_) return;
            // The level's props first, the way a player tries them; then flinging.
            if (Level* level = CurrentLevel(); level && props_.Step(*level)) return;
            if (verbs_.TryStart(rng_)) {
                phase_ = Phase::Verb;
                return;
            }
            if (!PickTarget()) {
                // A ragdoll out of reach (flung off the ground): restart the level, as a player
                // would.
                if (noTargetSince_ < 0) noTargetSince_ = now;
                if (now - noTargetSince_ > 8 && screens_.Press(input, "BtnRestart"))
                    noTargetSince_ = -1;
                return;
            }
            noTargetSince_ = -1;
            pointer_ = pressAt_;
            input.InjectPointerDown(pointer_);
            // A ragdoll that has resisted for a while may be wedged in scenery: as a player
            // would, pull it towards the camera with the wheel before the fling, half the time.
            {
                engine::RigidBody* held = target_.Get();
                const bool raised = held && held->Position().y > 2.f;
                pulledClose_ = raised && engine::Time::Now() - levelStart_ > 15 &&
                               std::uniform_int_distribution<int>(0, 1)(rng_);
                pullFrames_ = pulledClose_ ? 10 : 0;
            }
            phase_ = Phase::Lifting;
            phaseUntil_ = now + 0.5 + std::uniform_real_distribution<double>(0, 0.4)(rng_);
            return;
        case Phase::Lifting: {
            // Lift the limb towards the top of the screen, a little each frame.
            engine::Vec2 goal{
                pointer_.x + std::uniform_real_distribution<float>(-0.01f, 0.01f)(rng_) * w,
                h * 0.85f};
            pointer_ = pointer_ + (goal - pointer_) * 0.12f;
            input.InjectPointerMove(pointer_);
            if (pullFrames_ > 0) {
                --pullFrames_;
                input.InjectScroll(-0.05f);
            }
            if (now < phaseUntil_) return;
            // Fling it down hard, or sideways into the floor; a limb pulled close goes sideways, as
            // down from there would drive it through the floor.
            bool sideways = pulledClose_ || std::uniform_int_distribution<int>(0, 2)(rng_) == 0;
            float side = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1.f : -1.f;
            flingTo_ = sideways ? engine::Vec2{w * 0.5f + side * w * 0.45f, h * 0.1f}
                                : engine::Vec2{pointer_.x, h * 0.02f};
            flingFrames_ = 3;
            phase_ = Phase::Flinging;
            return;
        }
        case Phase::Flinging:
            pointer_ = pointer_ + (flingTo_ - pointer_) * 0.6f;
            input.InjectPointerMove(pointer_);
            if (--flingFrames_ > 0) return;
            input.InjectPointerUp(pointer_);
            phase_ = Phase::Cooling;
            phaseUntil_ = now + 1.2;
            return;
        case Phase::Cooling:
            if (now >= phaseUntil_) phase_ = Phase::Waiting;
            return;
        case Phase::Verb:
            if (verbs_.Step()) return;
            phase_ = Phase::Cooling;
            phaseUntil_ = now + 0.5;
            return;
        case Phase::LevelDone:
            return;  // the screens continue; the next level's load counts this one
    }
}

void AutoPlayer::PrintSummary() const {
    std::printf("adverts closed by the bot: %d\n", ads_.Closed());
    for (const auto& l : completed_) {
        std::string props;
        for (const auto& p : l.props) props += (props.empty() ? "" : ",") + p;
        std::printf("level=\"%s\" ragdolls=%d seconds=%.1f joints_broken=%d props=%s ad=%s\n",
                    l.label.c_str(), l.ragdolls, l.seconds, l.jointsBroken,
                    props.empty() ? "-" : props.c_str(), l.ad.c_str());
    }
}
