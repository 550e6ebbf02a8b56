/*
 * Turns each tween-making call into an object from the live manager, sets it up and starts it with
 * Add, whose id becomes the returned handle. When no engine exists, calls do nothing and return an
 * empty handle, zero or false. Most tweens are a ValueTween built by AddValue from a getter and a
 * setter; shakes and delayed calls have tween types of their own. Transform accessors hold a Ref
 * and test it on each use, because the transform may be destroyed before the tween ends.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace engine {
namespace {

// Comes last in each factory, once the core is fully set up, because Add puts it on the running
// list. A null target leaves the tween untargeted, and SetTarget on the handle can still supply
// one.
Tween Start(TweenManager& m, TweenCore& core, const Object* target) {
    if (target) core.target = target->Id();
    return Tween(m.Add(core));
}

template <class T>
Tween AddValue(TweenFunction<T()> get, TweenFunction<void(T)> set, T end, float duration,
               const Object* target) {
    TweenManager* m = TweenManager::Live();
    if (!m) return {};
    auto& core = m->Make<ValueTween<T>>();
    // Nothing is read yet: `get` is first called when the tween starts up, so changes to the value
    // made before then count.
    core.Setup(std::move(get), std::move(set), end, duration);
    return Start(*m, core, target);
}

enum class Space { World, Local };

Vec3 ReadPosition(const Ref<Transform>& r, Space space) {
    Transform* t = r.Get();
    // The zero returned for a destroyed transform goes nowhere, since WritePosition drops the
    // write in that case.
    if (!t) return {};
    return space == Space::World ? t->Position() : t->LocalPosition();
}
void WritePosition(const Ref<Transform>& r, Space space, Vec3 p) {
    Transform* t = r.Get();
    if (!t) return;
    if (space == Space::World)
        t->SetPosition(p);
    else
        t->SetLocalPosition(p);
}

Tween MovePosition(Transform& tr, Space space, Vec3 to, float duration) {
    // The accessors outlive this call, so they capture a checked Ref and not the `tr` reference.
    Ref<Transform> r(&tr);
    return AddValue<Vec3>([r, space] { return ReadPosition(r, space); },
                          [r, space](Vec3 p) { WritePosition(r, space, p); }, to, duration, &tr);
}

Tween MoveAxis(Transform& tr, Space space, float Vec3::*axis, float to, float duration) {
    Ref<Transform> r(&tr);
    return AddValue<float>([r, space, axis] { return ReadPosition(r, space).*axis; },
                           [r, space, axis](float v) {
                               // The whole position is read afresh at each step and one coordinate
                               // replaced, so a MoveX and a MoveY can run on the same transform
                               // without undoing each other.
                               Vec3 p = ReadPosition(r, space);
                               p.*axis = v;
                               WritePosition(r, space, p);
                           },
                           to, duration, &tr);
}

// Zero-mean wander around the start position, ending on it.
class ShakeTween final : public TweenCore {
public:
    /// Readies the shake of `tr`; fill Points() before it first moves.
    void Setup(Transform& tr, double seconds) {
        // Only the reference is stored here; the start position is read later, in Startup.
        transform_ = &tr;
        SetDuration(seconds);
    }
    std::vector<Vec3>& Points() { return points_; }

protected:
    void Clear() override {
        transform_ = nullptr;
        points_.clear();
    }
    void Startup() override {
        // With the transform gone, start_ keeps a stale value, but Goto then marks the tween lost
        // before using it.
        if (Transform* t = transform_.Get()) start_ = t->LocalPosition();
    }
    // Works out the position from start_ at each step instead of adding to the current one, so
    // rounding does not build up and other writes to the local position are overwritten. Needs at
    // least one point, since `segments - 1` would wrap at zero; ShakePoints supplies two or more.
    void Goto(double, double to, long, bool) override {
        Transform* t = transform_.Get();
        if (!t) {
            // Makes the manager retire the tween without callbacks.
            lost = true;
            return;
        }
        // Segment i runs from point i-1 (the start for i = 0) to point i.
        const size_t segments = points_.size();
        // An ease can overshoot 0 to 1, so the result is clamped to the path. With 11 points and
        // an eased value of 0.25, u is 2.75, which gives segment 2 and f = 0.75: three quarters of
        // the way from points_[1] to points_[2].
        double u = std::clamp(static_cast<double>(Eased(to)) * static_cast<double>(segments), 0.0,
                              static_cast<double>(segments));
        // At the very end u equals the segment count, which would index past the last point; the
        // limit gives the last segment with f = 1.
        size_t i = std::min(static_cast<size_t>(u), segments - 1);
        float f = static_cast<float>(u - static_cast<double>(i));
        Vec3 a = i == 0 ? Vec3{} : points_[i - 1], b = points_[i];
        // Taking b itself at f = 1 avoids interpolation rounding, so the shake ends exactly on
        // start_.
        t->SetLocalPosition(start_ + (f >= 1 ? b : Lerp(a, b, f)));
    }

private:
    Ref<Transform> transform_;
    std::vector<Vec3> points_;  // offsets from the start; the last is zero
    Vec3 start_;
};

// Fills `points` (kept from the tween's last use, so no allocation once warm).
void ShakePoints(TweenManager& m, std::vector<Vec3>& points, float duration, Vec3 strength,
                 int vibrato, float randomness, bool fadeOut) {
    // Picks a direction evenly over the sphere: a uniform height z and a uniform angle phi, with r
    // the radius of the circle at that height. The max keeps rounding from passing a negative
    // number to the square root.
    auto unit = [&] {
        float z = m.Random01() * 2 - 1, phi = m.Random01() * 2 * std::numbers::pi_v<float>;
        float r = std::sqrt(std::max(0.f, 1 - z * z));
        return Vec3{r * std::cos(phi), r * std::sin(phi), z};
    };
    // Vibrato 10 over 0.5 seconds gives 5 shakes, and over 0.04 seconds rounds to 0 and is raised
    // to 1. Negative inputs count as zero, so there is still one shake.
    const int count =
        std::max(1, static_cast<int>(std::lround(std::max(vibrato, 0) * std::max(duration, 0.f))));
    randomness = std::clamp(randomness, 0.f, 180.f);
    points.clear();
    points.reserve(static_cast<size_t>(count) + 1);
    Vec3 dir = unit();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // Turn the reverse of the last direction by up to `randomness` about a random axis.
            Vec3 back = -dir;
            // A cross product is perpendicular to `back`, so turning about it changes the
            // direction by the full angle. It is near zero when the random vector is almost
            // parallel to `back`; Up then replaces it, and Right serves when `back` itself lies
            // along Up.
            Vec3 axis = Cross(back, unit());
            if (axis.SqrLength() < 1e-6f) axis = Cross(back, Vec3::Up());
            if (axis.SqrLength() < 1e-6f) axis = Vec3::Right();
            // Spreads evenly to both sides: randomness 90 gives -90 up to 90 degrees, and 0 gives
            // an exact reversal.
            float angle = (m.Random01() * 2 - 1) * randomness;
            dir = (Quat::AngleAxis(angle, axis) * back).Normalized();
        }
        // With 10 shakes the factors run 1, 0.9, down to 0.1; none is zero, so the return to rest
        // comes from the extra point below.
        float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count) : 1;
        points.push_back(Scale(dir, strength) * fade);
    }
    // Brings the shake back to its start even without fading. It also makes the path one segment
    // longer than the shake count, all sharing the duration evenly.
    points.push_back({});
}

class DelayedCallTween final : public TweenCore {
public:
    // The wait is the tween's duration and there is no value to move, so pausing the handle also
    // holds back the call.
    void Setup(double seconds, TweenFunction<void()> fn) {
        SetDuration(seconds);
        fn_ = std::move(fn);
    }

protected:
    // Frees what the function captured when the tween is recycled, instead of holding it until the
    // object's next use.
    void Clear() override { fn_.Reset(); }
    void Reached() override {
        if (fn_) fn_();
    }

private:
    TweenFunction<void()> fn_;
};

}  // namespace

// Value tweens start without a target, so Kill and IsTweening by object miss them until SetTarget
// is called, and whatever the functions capture by reference must outlive the tween.
Tween Tweens::To(TweenFunction<float()> get, TweenFunction<void(float)> set, float end,
                 float duration) {
    return AddValue<float>(std::move(get), std::move(set), end, duration, nullptr);
}
Tween Tweens::To(TweenFunction<Vec3()> get, TweenFunction<void(Vec3)> set, Vec3 end,
                 float duration) {
    return AddValue<Vec3>(std::move(get), std::move(set), end, duration, nullptr);
}
Tween Tweens::To(TweenFunction<Color()> get, TweenFunction<void(Color)> set, Color end,
                 float duration) {
    return AddValue<Color>(std::move(get), std::move(set), end, duration, nullptr);
}
Tween Tweens::To(TweenFunction<Quat()> get, TweenFunction<void(Quat)> set, Quat end,
                 float duration) {
    return AddValue<Quat>(std::move(get), std::move(set), end, duration, nullptr);
}
// The getter stays unused: an explicit start replaces what it would read.
Tween Tweens::To(TweenFunction<float()>, TweenFunction<void(float)> set, float from, float end,
                 float duration) {
    // The start goes in as a getter, so a relative end builds on it: from 2 with a relative end of
    // 3 runs to 5.
    return AddValue<float>([from] { return from; }, std::move(set), end, duration, nullptr);
}
Tween Tweens::To(TweenFunction<Vec3()>, TweenFunction<void(Vec3)> set, Vec3 from, Vec3 end,
                 float duration) {
    return AddValue<Vec3>([from] { return from; }, std::move(set), end, duration, nullptr);
}
Tween Tweens::To(TweenFunction<Color()>, TweenFunction<void(Color)> set, Color from, Color end,
                 float duration) {
    return AddValue<Color>([from] { return from; }, std::move(set), end, duration, nullptr);
}
Tween Tweens::To(TweenFunction<Quat()>, TweenFunction<void(Quat)> set, Quat from, Quat end,
                 float duration) {
    return AddValue<Quat>([from] { return from; }, std::move(set), end, duration, nullptr);
}
Tween Tweens::Value(float from, float to, float duration, TweenFunction<void(float)> onValue) {
    return AddValue<float>([from] { return from; }, std::move(onValue), to, duration, nullptr);
}

Tween Tweens::Move(Transform& t, Vec3 to, float d) {
    return MovePosition(t, Space::World, to, d);
}
Tween Tweens::MoveX(Transform& t, float to, float d) {
    return MoveAxis(t, Space::World, &Vec3::x, to, d);
}
Tween Tweens::MoveY(Transform& t, float to, float d) {
    return MoveAxis(t, Space::World, &Vec3::y, to, d);
}
Tween Tweens::MoveZ(Transform& t, float to, float d) {
    return MoveAxis(t, Space::World, &Vec3::z, to, d);
}
Tween Tweens::LocalMove(Transform& t, Vec3 to, float d) {
    return MovePosition(t, Space::Local, to, d);
}
Tween Tweens::LocalMoveX(Transform& t, float to, float d) {
    return MoveAxis(t, Space::Local, &Vec3::x, to, d);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float d) {
    return MoveAxis(t, Space::Local, &Vec3::y, to, d);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) {
    return MoveAxis(t, Space::Local, &Vec3::z, to, d);
}

Tween Tweens::Scale(Transform& tr, Vec3 to, float duration) {
    Ref<Transform> r(&tr);
    // The unit scale is only a filler for a destroyed transform; the setter makes no write then.
    return AddValue<Vec3>([r] { return r ? r->LocalScale() : Vec3::One(); },
                          [r](Vec3 s) {
                              if (Transform* t = r.Get()) t->SetLocalScale(s);
                          },
                          to, duration, &tr);
}
Tween Tweens::Scale(Transform& tr, float uniform, float duration) {
    return Scale(tr, Vec3{uniform, uniform, uniform}, duration);
}

// The angles become one orientation before the tween starts, so whole turns are lost: from zero,
// 370 degrees about an axis turns 10, and 270 turns 90 the other way.
Tween Tweens::Rotate(Transform& tr, Vec3 euler, float duration) {
    Ref<Transform> r(&tr);
    return AddValue<Quat>([r] { return r ? r->Rotation() : Quat{}; },
                          [r](Quat q) {
                              if (Transform* t = r.Get()) t->SetRotation(q);
                          },
                          Quat::Euler(euler), duration, &tr);
}
Tween Tweens::LocalRotate(Transform& tr, Vec3 euler, float duration) {
    Ref<Transform> r(&tr);
    return AddValue<Quat>([r] { return r ? r->LocalRotation() : Quat{}; },
                          [r](Quat q) {
                              if (Transform* t = r.Get()) t->SetLocalRotation(q);
                          },
                          Quat::Euler(euler), duration, &tr);
}

Tween Tweens::Fade(Fadeable& fadeable, float to, float duration) {
    // A fadeable that is not an Object yields a null target from the cast below, so the caller
    // must then keep it alive until the tween has ended.
    Fadeable* f = &fadeable;
    // Writes are guarded by the target check when the fadeable is an Object.
    return AddValue<float>([f] { return f->Alpha(); }, [f](float a) { f->SetAlpha(a); }, to,
                           duration, dynamic_cast<const Object*>(f));
}

Tween Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut) {
    return ShakePosition(t, duration, Vec3{strength, strength, strength}, vibrato, randomness,
                         fadeOut);
}
Tween Tweens::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato,
                            float randomness, bool fadeOut) {
    TweenManager* m = TweenManager::Live();
    if (!m) return {};
    auto& core = m->Make<ShakeTween>();
    core.Setup(t, duration);
    // The whole path is drawn now and not while moving, so the random sequence depends on the
    // order of shake calls, not on frame times. It must be filled before the tween first moves.
    ShakePoints(*m, core.Points(), duration, strength, vibrato, randomness, fadeOut);
    return Start(*m, core, &t);
}

// The return type is qualified because inside the class the name Sequence means this function. The
// empty sequence is already on the running list, and first moves in the next Advance.
engine::Sequence Tweens::Sequence() {
    TweenManager* m = TweenManager::Live();
    if (!m) return {};
    auto& core = m->Make<SequenceCore>();
    core.Setup();
    return engine::Sequence(m->Add(core));
}

Tween Tweens::DelayedCall(float seconds, TweenFunction<void()> fn, bool ignoreTimeScale) {
    TweenManager* m = TweenManager::Live();
    if (!m) return {};
    auto& core = m->Make<DelayedCallTween>();
    core.Setup(seconds, std::move(fn));
    // SetUpdate works through the handle, so it follows Add; it still takes effect before the
    // first move. On real time the call comes even while scaled time stands still.
    return Start(*m, core, nullptr).SetUpdate(ignoreTimeScale);
}

int Tweens::Kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Live();
    // A null target kills nothing and returns 0; it does not stand for untargeted tweens.
    return m && target ? m->Kill(target->Id(), complete) : 0;
}

void Tweens::KillAll(bool complete) {
    if (TweenManager* m = TweenManager::Live()) m->KillAll(complete);
}

bool Tweens::IsTweening(const Object* target) {
    TweenManager* m = TweenManager::Live();
    return m && target && m->IsTweening(target->Id());
}

}  // namespace engine
