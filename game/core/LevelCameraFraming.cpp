#include "game/core/LevelCameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/core/EventManager.h"
#include "game/core/Level.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(LevelCameraFraming);

namespace {
// Metres per second under which a body counts as at rest.
constexpr float kRestingSpeed = 0.5f;
// How far the camera rises to look over scenery that hides a resting ragdoll.
constexpr float kRaise = 2.5f;
// Ragdolls whose line of sight is checked for scenery each frame.
constexpr size_t kLooksPerFrame = 2;
// How much faster the camera catches up with the action than it eases back: a flung ragdoll
// crosses the frame in a quarter of a second.
constexpr float kCatchUp = 4;
// Share of the frame that what is in view is never let out of, whatever the easing would do.
constexpr float kKeptMargin = 0.96f;
// Metres in front of the camera every framed point stays: nearer, a limb fills the screen.
constexpr float kMinDepth = 1.5f;
// Of the back-off that would frame everything without sliding the camera sideways, the share
// taken, and at most how many metres of it: backing off keeps the level's composition, but a
// ragdoll flung far to one side would leave everything tiny.
constexpr float kZoomShare = 0.35f;
constexpr float kMaxZoom = 5;
// Bodies farther than this from the level's own camera place, or fallen this far below it, have
// left the level: they do not come back, and the camera does not go after them.
constexpr float kReach = 100;
constexpr float kFallen = 15;
// Metres the camera slides sideways at most, and backs off at most: farther back everything
// is lost in the haze. When everything does not fit that way, the action (the flung body, the
// place of a death) is followed and the ragdolls lying about are left out of the frame.
constexpr float kMaxShift = kReach;
constexpr float kMaxBack = 6;
// At most this far ahead of a moving body is framed.
constexpr float kMaxLead = 3;
// A flung body lying still this long has come to rest; one still flying after the longest
// time has left the level.
constexpr float kRestTime = 0.5f;
constexpr float kMaxFlight = 8;
// The place of a death stays framed until it has been in view this long, or after this long
// in any case.
constexpr float kDeathSeen = 1.5f;
constexpr float kDeathMax = 6;
// The camera's clearance from the ground and walls in metres, the loose bodies a cast looks
// past, and the gap it stops short of a surface by.
constexpr float kCastRadius = 0.3f;
constexpr int kCastTries = 4;
constexpr float kCastSkin = 0.05f;
// Metres in front of the camera in which scenery seen from the action stops it.
constexpr float kBackReach = 1.5f;
// The widest vertical view, in degrees, the camera opens to.
constexpr float kMaxFov = 100;
// Below these the framing counts as back in its place.
constexpr float kSnapDistance = 1e-4f;
constexpr float kSnapSpeed = 1e-3f;

constexpr float kDegrees = 180.f / std::numbers::pi_v<float>;

// Whether a line from `eye` to the body's centre reaches it (or another ragdoll) before any
// scenery: seen well enough to be grabbed.
bool Visible(engine::Vec3 eye, engine::RigidBody* rb) {
    const engine::Vec3 to = rb->Position() - eye;
    const float length = to.Length();
    if (length < 1e-4f) return true;
    engine::RaycastHit hit;
    // A ray is enough to tell scenery in the way, and a sweep would cost ten times as much.
    if (!engine::Physics::Raycast(eye, to / length, hit, length + 0.5f,
                                  engine::Physics::DefaultRaycastLayers, false))
        return true;
    // Another ragdoll in front is no hiding place: the player grabs that one first. Only
    // scenery hides a ragdoll.
    return hit.rigidbody && hit.rigidbody->GetComponentInParent<PlayerRagdoll>() != nullptr;
}

// Scenery the camera must stay in front of: what does not move by itself (the ground, walls,
// animated props). Ragdolls, crates and weapons pass in front of it.
bool Blocks(const engine::RaycastHit& hit) {
    if (!hit.collider) return false;
    if (hit.rigidbody && !hit.rigidbody->IsKinematic()) return false;
    return hit.collider->GetComponentInParent<PlayerRagdoll>() == nullptr;
}

// How far a sphere of the camera's clearance moves from `from` towards `to` before it meets
// scenery, and the scenery's face there; false when it gets there.
bool Clearance(engine::Vec3 from, engine::Vec3 to, float& distance, engine::Vec3& normal) {
    const engine::Vec3 way = to - from;
    const float length = way.Length();
    if (length < 1e-3f) return false;
    const engine::Vec3 dir = way / length;
    float gone = 0;
    for (int k = 0; k < kCastTries; ++k) {
        engine::RaycastHit hit;
        if (!engine::Physics::SphereCast(from + dir * gone, kCastRadius, dir, hit, length - gone,
                                         engine::Physics::DefaultRaycastLayers, false))
            return false;
        if (Blocks(hit)) {
            distance = gone + hit.distance;
            normal = hit.normal;
            return true;
        }
        // Something loose in the way: look on from inside it (a sweep ignores what it starts in).
        gone += hit.distance + 0.01f;
        if (gone >= length) return false;
    }
    return false;
}

// Where the camera gets on its way from `from` to `to`: stopped by scenery (a little short of
// it, so the next frame's sweep does not start inside it), it slides along the scenery's face for
// what is left of the way (backing off into a wall still slides sideways).
engine::Vec3 Travel(engine::Vec3 from, engine::Vec3 to, bool& blocked) {
    engine::Vec3 at = from;
    for (int leg = 0; leg < 3; ++leg) {
        float distance = 0;
        engine::Vec3 normal;
        if (!Clearance(at, to, distance, normal)) return to;
        blocked = true;
        const engine::Vec3 dir = (to - at).Normalized();
        at = at + dir * std::max(0.f, distance - kCastSkin);
        engine::Vec3 left = to - at;
        if (const float into = engine::Dot(left, normal); into < 0) left -= normal * into;
        to = at + left;
    }
    return at;
}

// Whether every point of `local` (the level camera's axes) lies inside `tanX` / `tanY` of the
// frame of a camera moved by `offset` in those axes (z forward).
bool Fits(std::span<const engine::Vec3> local, engine::Vec3 offset, float tanX, float tanY) {
    for (const engine::Vec3& l : local) {
        const engine::Vec3 d = l - offset;
        if (d.z < kMinDepth * 0.5f || std::fabs(d.x) > d.z * tanX || std::fabs(d.y) > d.z * tanY)
            return false;
    }
    return true;
}

// The half-height per metre of depth a camera moved by `offset` needs so that every point of
// `local` lies inside `share` of its frame; at least `least`.
float TanFor(std::span<const engine::Vec3> local, engine::Vec3 offset, float aspect, float share,
             float least) {
    float need = least;
    for (const engine::Vec3& l : local) {
        const engine::Vec3 d = l - offset;
        const float depth = std::max(d.z, kMinDepth);
        need = std::max(
            {need, std::fabs(d.y) / (depth * share), std::fabs(d.x) / (depth * aspect * share)});
    }
    return need;
}
// Where a camera not backed off may slide to frame each of `local` (points in its own space,
// depth along +z): x within [lowX, highX] and y within [lowY, highY]; an empty range (low above
// high) asks for backing off. `nearest` is the smallest depth among them.
struct SlideBounds {
    float lowX, highX, lowY, highY, nearest;
};
SlideBounds SlideRange(std::span<const engine::Vec3> local, float tanX, float tanY) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    SlideBounds b{-inf, inf, -inf, inf, inf};
    for (const engine::Vec3& p : local) {
        b.lowX = std::max(b.lowX, p.x - p.z * tanX);
        b.highX = std::min(b.highX, p.x + p.z * tanX);
        b.lowY = std::max(b.lowY, p.y - p.z * tanY);
        b.highY = std::min(b.highY, p.y + p.z * tanY);
        b.nearest = std::min(b.nearest, p.z);
    }
    return b;
}

}  // namespace

float LevelCameraFraming::BackOffFor(engine::Vec3 position, engine::Quat rotation, float fovDegrees,
                                     float aspect, float margin, engine::Vec3 point) {
    const engine::Vec3 local = rotation.Inverse() * (point - position);
    const float ty = std::tan(fovDegrees * 0.5f / kDegrees) * margin;
    const float tx = ty * aspect;
    if (ty <= 0 || tx <= 0) return 0;
    // Backing off by b adds b to the point's depth; it fits once depth * tan >= its offset.
    return std::max({0.f, std::fabs(local.y) / ty - local.z, std::fabs(local.x) / tx - local.z});
}

engine::Vec3 LevelCameraFraming::FramingFor(std::span<const engine::Vec3> local, float tanX,
                                            float tanY, float minDepth, float zoomShare,
                                            float maxZoom, float maxBack) {
    if (local.empty() || !(tanX > 0) || !(tanY > 0)) return {};
    // A camera backed off by b and slid by x frames a point across when |px - x| <= (pz + b) tanX:
    // x within [px - (pz + b) tanX, px + (pz + b) tanX]. Over all points that is
    // [lowX - b tanX, highX + b tanX], the same for y.
    const auto [lowX, highX, lowY, highY, nearest] = SlideRange(local, tanX, tanY);
    // The least back-off at which some slide frames them all (their spread), and the one at
    // which no slide is needed.
    const float spread = std::max(
        {0.f, (lowX - highX) / (2 * tanX), (lowY - highY) / (2 * tanY), minDepth - nearest});
    const float still = std::max({spread, lowX / tanX, -highX / tanX, lowY / tanY, -highY / tanY});
    const float back =
        std::min({spread + (still - spread) * zoomShare, spread + maxZoom, std::max(maxBack, 0.f)});
    // The slide nearest the level's own framing that frames them; held back short of their
    // spread, the one that leaves as little out on either side.
    auto slide = [back](float low, float high, float tan) {
        const float from = low - back * tan, to = high + back * tan;
        if (from > to) return (from + to) * 0.5f;
        return from > 0 ? from : to < 0 ? to : 0.f;
    };
    return {slide(lowX, highX, tanX), slide(lowY, highY, tanY), back};
}

void LevelCameraFraming::Ease(float& value, float& velocity, float target, float rate, float dt) {
    if (!(dt > 0) || !(rate > 0)) return;
    const float x = value - target;
    // Moving away from the target (it jumped behind the camera's motion): start again from rest,
    // so the approach is monotone.
    if (velocity * x >= 0) velocity = 0;
    if (x == 0) return;
    // The exact solution of x'' = -2 rate x' - rate^2 x over one step.
    const float decay = std::exp(-rate * dt);
    const float carry = (velocity + rate * x) * dt;
    float nx = (x + carry) * decay;
    float nv = (velocity - rate * carry) * decay;
    // Reaching the target ends the approach there, never beyond it.
    if (nx * x <= 0 || (std::fabs(nx) < kSnapDistance && std::fabs(nv) < kSnapSpeed))
        nx = 0, nv = 0;
    value = target + nx;
    velocity = nv;
}

bool LevelCameraFraming::Follows(engine::Vec3 world) const {
    return (world - base_).SqrLength() <= kReach * kReach && world.y >= base_.y - kFallen;
}

void LevelCameraFraming::OnEnable() {
    EventManager::OnDragging.Subscribe(this, &LevelCameraFraming::Dragging);
    EventManager::OnDragEnd.Subscribe(this, &LevelCameraFraming::DragEnd);
}

void LevelCameraFraming::OnDisable() {
    EventManager::OnDragging.Unsubscribe(this, &LevelCameraFraming::Dragging);
    EventManager::OnDragEnd.Unsubscribe(this, &LevelCameraFraming::DragEnd);
}

void LevelCameraFraming::Dragging(engine::RigidBody* body) {
    dragged_ = body;
}

void LevelCameraFraming::DragEnd() {
    engine::RigidBody* body = dragged_.Get();
    dragged_ = nullptr;
    if (!body) return;
    // A limb flings its whole ragdoll: that is what the player watches fly.
    PlayerRagdoll* ragdoll = body->GetComponentInParent<PlayerRagdoll>();
    flung_.clear();
    if (ragdoll) {
        ragdoll->Owner()->GetComponentsInChildren(found_);
        flung_.assign(found_.begin(), found_.end());
    } else {
        flung_.emplace_back(body);
    }
    flungRagdoll_ = ragdoll;
    flungAlive_ = ragdoll && !ragdoll->isDead;
    flungInView_ = true;  // it was under the finger
    flightTime_ = restTime_ = 0;
}

void LevelCameraFraming::LateUpdate() {
    Level* level = GetComponent<Level>();
    if (!cam_) cam_ = GetComponentInChildren<engine::VirtualCamera>();
    engine::VirtualCamera* cam = cam_.Get();
    if (!level || !cam) return;
    engine::Transform& t = cam->GetTransform();
    const engine::Quat rotation = t.Rotation();
    const engine::Quat inverse = rotation.Inverse();
    // Someone else moved the camera (a tween, a script) or set its view: that is its new own
    // place and view, with this component's framing on top.
    const engine::Vec3 movedBy = hasBase_ ? t.Position() - applied_ : engine::Vec3{};
    if (!hasBase_ || movedBy.SqrLength() > 1e-8f)
        base_ = t.Position() - (hasBase_ ? applied_ - base_ : engine::Vec3{});
    if (!hasBase_ || cam->fieldOfView != appliedFov_)
        baseFov_ = cam->fieldOfView - (hasBase_ ? widen_ : 0.f);
    hasBase_ = true;
    const bool first = !settled_;
    settled_ = true;
    const float dt = first ? 0.f : engine::Time::DeltaTime();
    // Holding still while a finger is down: the world does not slide under a drag.
    const bool held = !first && engine::Input::GetMouseButton(0);
    const float aspect = static_cast<float>(engine::Screen::Width()) /
                         static_cast<float>(std::max(1, engine::Screen::Height()));
    const float baseTan = std::tan(baseFov_ * 0.5f / kDegrees);
    const float tanY = baseTan * margin, tanX = tanY * aspect;
    const float catchUp = kCatchUp * speed;
    // A body moving steadily is framed this far ahead: the critically damped camera trails a
    // steady motion by exactly that much.
    const float lead = 2.f / catchUp;
    const engine::Vec3 eye = base_ + engine::Vec3{0, raise_, 0};
    auto local = [&](engine::Vec3 world) { return inverse * (world - eye); };

    // Room for every body of the level where it is and where it is heading, made once: the
    // lists are refilled every frame, and growing them now and then would allocate in play.
    size_t room = flung_.size() + deathPlace_.size();
    for (const Limbs& limbs : limbs_) room += limbs.bodies.size();
    for (auto* list : {&points_, &kept_, &ahead_, &aheadAction_}) {
        list->clear();
        if (list->capacity() < 2 * room) list->reserve(2 * room + 32);
    }
    // Adds a body where it is (and where it is heading when it moves); false when it is at rest.
    // Each body's place and speed are read once: with a hundred ragdolls that is most of the
    // work here.
    auto add = [&](engine::RigidBody* rb, const engine::Vec3& at, bool kept, bool action) {
        const engine::Vec3 velocity = rb->Velocity();
        const bool moving = velocity.SqrLength() > kRestingSpeed * kRestingSpeed;
        if (!Follows(at)) return moving;
        const engine::Vec3 here = inverse * (at - eye);
        points_.push_back(here);
        if (kept) kept_.push_back(here);
        if (moving) {
            engine::Vec3 step = inverse * (velocity * lead);
            if (const float l = step.SqrLength(); l > kMaxLead * kMaxLead)
                step *= kMaxLead / std::sqrt(l);
            (action ? aheadAction_ : ahead_).push_back(here + step);
        }
        return moving;
    };

    // Every living ragdoll.
    const size_t count = level->playerRagdolls.size();
    if (limbs_.size() != count) limbs_.resize(count);
    // A sweep per ragdoll is not free in a crowded level: a few ragdolls are looked at each frame
    // in turn (all of them on the level's first frame), the cheap framing sums run for all.
    size_t looks = first ? count : std::min<size_t>(count, kLooksPerFrame);
    bool hidden = false, anyResting = false;
    for (size_t n = 0; n < count; ++n) {
        const size_t i = first ? n : (lookCursor_ + n) % count;
        PlayerRagdoll* p = level->playerRagdolls[i].Get();
        Limbs& limbs = limbs_[i];
        const bool living = p && !p->isDead && p->Owner()->ActiveInHierarchy();
        limbs.first = limbs.end = points_.size();
        if (!living) {
            // Died since the last frame (or was removed): its place is held in view a while.
            if (limbs.alive && (!p || p->isDead)) {
                deathPlace_.clear();
                if (p && limbs.ragdoll.Get() == p)
                    for (const auto& body : limbs.bodies)
                        if (engine::RigidBody* rb = body.Get())
                            deathPlace_.push_back(rb->Position());
                if (deathPlace_.empty()) deathPlace_.push_back(limbs.lastCentre);
                deathInView_ = limbs.inView;
                deathTime_ = deathSeen_ = 0;
            }
            limbs.alive = limbs.inView = limbs.hidden = false;
            continue;
        }
        if (limbs.ragdoll.Get() != p) {
            limbs.ragdoll = engine::Ref<PlayerRagdoll>(p);
            p->Owner()->GetComponentsInChildren(found_);
            limbs.bodies.assign(found_.begin(), found_.end());
            limbs.inView = false;
        }
        if (!limbs.alive) limbs.inView = false;
        limbs.alive = true;
        bool resting = true;
        engine::Vec3 sum;
        int bodies = 0;
        for (const auto& body : limbs.bodies)
            if (engine::RigidBody* rb = body.Get()) {
                const engine::Vec3 at = rb->Position();
                resting = !add(rb, at, limbs.inView, false) && resting;
                sum += at;
                ++bodies;
            }
        limbs.end = points_.size();
        if (bodies > 0) limbs.lastCentre = sum / static_cast<float>(bodies);
        if (!resting) {
            limbs.hidden = false;
            continue;
        }
        anyResting = true;
        if (looks > 0) {
            --looks;
            bool seen = limbs.bodies.empty();
            for (const auto& body : limbs.bodies)
                if (engine::RigidBody* rb = body.Get(); rb && (seen = Visible(eye, rb))) break;
            // Lying behind scenery (on a ledge above the camera): look from higher up.
            limbs.hidden = !seen;
        }
        if (limbs.hidden) hidden = true;
    }
    if (count > 0) lookCursor_ = (lookCursor_ + kLooksPerFrame) % count;
    const size_t livingEnd = points_.size(), keptLivingEnd = kept_.size();

    // The body last flung, until it rests, dies or has flown too long.
    size_t flungFirst = points_.size();
    if (!flung_.empty()) {
        flightTime_ += dt;
        PlayerRagdoll* ragdoll = flungRagdoll_.Get();
        bool moving = false, any = false;
        const size_t from = points_.size(), keptFrom = kept_.size(),
                     aheadFrom = aheadAction_.size();
        for (const auto& body : flung_)
            if (engine::RigidBody* rb = body.Get()) {
                any = true;
                moving = add(rb, rb->Position(), flungInView_, true) || moving;
            }
        restTime_ = moving ? 0.f : restTime_ + dt;
        const bool died = flungAlive_ && (!ragdoll || ragdoll->isDead);
        if (!any || died || restTime_ >= kRestTime || flightTime_ >= kMaxFlight) {
            flung_.clear();
            points_.resize(from);
            kept_.resize(keptFrom);
            aheadAction_.resize(aheadFrom);
        }
    }
    const size_t flungEnd = points_.size();

    // The place of the last death, until it has been seen.
    if (!deathPlace_.empty()) {
        deathTime_ += dt;
        if (deathSeen_ >= kDeathSeen || deathTime_ >= kDeathMax) deathPlace_.clear();
    }
    const size_t deathFirst = points_.size();
    for (const engine::Vec3& at : deathPlace_) {
        points_.push_back(local(at));
        if (deathInView_) kept_.push_back(points_.back());
    }
    const size_t deathEnd = points_.size();
    // After where things are, where the moving ones are heading: the action's, then the others'.
    points_.insert(points_.end(), aheadAction_.begin(), aheadAction_.end());
    const size_t actionEnd = points_.size();
    points_.insert(points_.end(), ahead_.begin(), ahead_.end());

    constexpr float unlimited = std::numeric_limits<float>::infinity();
    const std::span<const engine::Vec3> all(points_);
    std::span<const engine::Vec3> framed = all, keep(kept_);
    // With nothing in flight the camera only backs off, as the level's own framing always has
    // (its author's composition stays centred); following the action, it mostly slides. `zoom`
    // widens the view: its half-width per metre over the level's own.
    const bool action = actionEnd > livingEnd;
    auto frame = [&](std::span<const engine::Vec3> set, float zoom, float maxBack, bool slide) {
        return FramingFor(set, tanX * zoom, tanY * zoom, kMinDepth, slide ? kZoomShare : 1.f,
                          slide ? kMaxZoom : unlimited, maxBack);
    };
    auto reachable = [](engine::Vec3 w) {
        return w.z <= kMaxBack && std::fabs(w.x) <= kMaxShift && std::fabs(w.y) <= kMaxShift;
    };
    float zoom = 1;
    engine::Vec3 want = frame(all, 1, unlimited, action);
    // Too far to back off to: slide.
    if (!action && !reachable(want)) want = frame(all, 1, unlimited, true);
    if (first) levelFraming_ = want;
    // With nothing in flight, ragdolls that the level's framing still shows (near its edge, not
    // quite in the framed share) leave the camera where the level has it.
    if (!action && !first && want != levelFraming_) {
        const float inX = tanX * kKeptMargin / margin, inY = tanY * kKeptMargin / margin;
        const engine::Vec3 at{levelFraming_.x, levelFraming_.y, -levelFraming_.z};
        if (Fits(all, at, inX, inY)) want = levelFraming_;
    }
    if (!reachable(want)) {
        // Too spread out to show by moving the camera: zoom out, as little as shows them all.
        const float widest = std::tan(kMaxFov * 0.5f / kDegrees) / baseTan;
        if (widest > 1 && reachable(frame(all, widest, unlimited, true))) {
            float low = 1, high = widest;
            for (int k = 0; k < 12; ++k) {
                const float mid = (low + high) * 0.5f;
                (reachable(frame(all, mid, unlimited, true)) ? high : low) = mid;
            }
            zoom = high;
            want = frame(all, zoom, unlimited, true);
        } else {
            // Not even then: the action is followed, and the ragdolls lying about are let go.
            if (action) {
                framed = all.subspan(livingEnd, actionEnd - livingEnd);
                keep = keep.subspan(keptLivingEnd);
            }
            want = frame(framed, 1, kMaxBack, true);
        }
    }
    want.x = std::clamp(want.x, -kMaxShift, kMaxShift);
    want.y = std::clamp(want.y, -kMaxShift, kMaxShift);
    wanted_ = want;
    calm_ = want == levelFraming_ && flung_.empty() && deathPlace_.empty();

    // Once raised for a hidden ragdoll the camera stays up until the ragdoll is dead or moves.
    const float raiseTo = hidden ? kRaise : anyResting ? raise_ : 0.f;
    const float wantAxes[3] = {want.x, want.y, want.z};
    if (first) {
        for (int k = 0; k < 3; ++k) shift_[k] = wantAxes[k], shiftSpeed_[k] = 0;
        raise_ = raiseTo, raiseSpeed_ = 0;
    } else if (held) {
        for (float& v : shiftSpeed_) v = 0;
        raiseSpeed_ = widenSpeed_ = 0;
    } else {
        for (int k = 0; k < 3; ++k)
            Ease(shift_[k], shiftSpeed_[k], wantAxes[k],
                 std::fabs(wantAxes[k]) > std::fabs(shift_[k]) ? catchUp : speed, dt);
        Ease(raise_, raiseSpeed_, raiseTo, speed, dt);
        // What is in view stays in view: where the easing trails the action, the camera backs
        // off and slides at once as far as it must (at the view's width of now).
        if (!keep.empty()) {
            const float keptTanY = std::tan((baseFov_ + widen_) * 0.5f / kDegrees) * kKeptMargin;
            const float keptTanX = keptTanY * aspect;
            const auto [lowX, highX, lowY, highY, nearest] = SlideRange(keep, keptTanX, keptTanY);
            const float spread = std::max({(lowX - highX) / (2 * keptTanX),
                                           (lowY - highY) / (2 * keptTanY), kMinDepth - nearest});
            const float back = std::min(std::max(shift_[2], spread), kMaxBack);
            if (back > shift_[2]) {
                shift_[2] = back;
                shiftSpeed_[2] = std::max(shiftSpeed_[2], 0.f);
            }
            auto into = [&](int k, float low, float high, float tan) {
                const float from = low - back * tan, to = high + back * tan;
                if (from > to)
                    return;  // more than the camera can keep: the easing does what it can
                if (shift_[k] < from)
                    shift_[k] = from, shiftSpeed_[k] = std::max(shiftSpeed_[k], 0.f);
                if (shift_[k] > to) shift_[k] = to, shiftSpeed_[k] = std::min(shiftSpeed_[k], 0.f);
            };
            into(0, lowX, highX, keptTanX);
            into(1, lowY, highY, keptTanY);
        }
    }

    // Held still, it keeps its place (moved along with whatever else moved the camera).
    engine::Vec3 position = applied_ + movedBy;
    float fov = baseFov_ + widen_;
    if (first || !held) {
        const engine::Vec3 up{0, raise_, 0};
        position = base_ + up + rotation * engine::Vec3{shift_[0], shift_[1], -shift_[2]};
        // Never through the ground or a wall. The camera stops at the first scenery on its way
        // from where it was (so it goes round the end of a wall rather than through it), and a
        // sphere cast from the action to the camera stops it short of scenery at its back.
        // Scenery nearer the action (a pillar, a fence in front of a ragdoll) is the level's to
        // show: pulling the camera in front of it would jump it onto the action.
        bool blocked = false;
        if (engine::Distance(position, t.Position()) > 1e-4f)
            position = Travel(t.Position(), position, blocked);
        if (engine::Distance(position, base_) > 1e-2f) {
            if (!framed.empty()) {
                engine::Vec3 low = framed.front(), high = framed.front();
                for (const engine::Vec3& p : framed) {
                    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
                }
                // Lifted off the ground a ragdoll lies on: a sweep ignores what it starts inside.
                const engine::Vec3 from =
                    eye + rotation * ((low + high) * 0.5f) + engine::Vec3{0, kCastRadius * 1.5f, 0};
                const float length = engine::Distance(from, position);
                float clear = 0;
                engine::Vec3 face;
                if (Clearance(from, position, clear, face) && clear > length - kBackReach) {
                    position =
                        from + (position - from).Normalized() * std::max(0.f, clear - kCastSkin);
                    blocked = true;
                }
            }
        }
        // The view widens as far as the framing zooms out, and further where the ground or a
        // wall holds the camera nearer than the framing wants.
        auto widen = [&](float tan) {
            return std::clamp(2 * std::atan(tan) * kDegrees, baseFov_, kMaxFov) - baseFov_;
        };
        float widenTo = widen(baseTan * zoom), keptWiden = 0;
        if (blocked) {
            const engine::Vec3 offset = inverse * (position - eye);
            widenTo = widen(TanFor(framed, offset, aspect, margin, baseTan * zoom));
            keptWiden = widen(TanFor(keep, offset, aspect, kKeptMargin, baseTan));
        }
        if (first) {
            widen_ = widenTo, widenSpeed_ = 0;
        } else {
            Ease(widen_, widenSpeed_, widenTo, widenTo > widen_ ? catchUp : speed, dt);
            if (keptWiden > widen_) widen_ = keptWiden, widenSpeed_ = std::max(widenSpeed_, 0.f);
        }
        fov = baseFov_ + widen_;
    }

    // What is inside the frame now is kept in it from the next frame on (pulled in from the
    // edge to the kept share); the place of a death counts as seen while it is in view.
    {
        const engine::Vec3 offset = inverse * (position - eye);
        const float tanNow = std::tan(fov * 0.5f / kDegrees);
        const float inY = tanNow, inX = inY * aspect;
        for (Limbs& limbs : limbs_)
            if (limbs.alive)
                limbs.inView =
                    limbs.end > limbs.first &&
                    Fits(all.subspan(limbs.first, limbs.end - limbs.first), offset, inX, inY);
        flungInView_ = flungEnd > flungFirst &&
                       Fits(all.subspan(flungFirst, flungEnd - flungFirst), offset, inX, inY);
        deathInView_ = deathEnd > deathFirst &&
                       Fits(all.subspan(deathFirst, deathEnd - deathFirst), offset, inX, inY);
        if (deathInView_) deathSeen_ += dt;
    }

    applied_ = position;
    appliedFov_ = fov;
    t.SetPosition(position);
    cam->fieldOfView = fov;
    // The main camera took its place from the virtual cameras earlier in this frame: take it
    // again, so what is drawn is this frame's framing and the next frame's taps and drags map
    // through the camera the player saw.
    if (engine::Camera* main = engine::Camera::Main()) main->FollowVirtualCameras();
}
