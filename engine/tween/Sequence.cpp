/*
 * Turns calls on a sequence handle into edits of the SequenceCore it finds by id. Each call first
 * asks Editable() for the core and does nothing on null; tweens also pass through AddTween, which
 * detaches them from the manager before placing them.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

namespace engine {

SequenceCore* Sequence::Editable() const {
    auto* seq = dynamic_cast<SequenceCore*>(Core());
    // A dead handle gives null here and returns without a warning.
    if (seq && !seq->Editable()) {
        Log::Warning(
            "Sequence: cannot change a sequence that has started or sits in another; build it "
            "first");
        return nullptr;
    }
    return seq;
}

namespace {
template <class Place>
void AddTween(SequenceCore* seq, uint64_t seqId, const Tween& tween, Place place) {
    if (!seq) return;
    // Longer cycles need no check: a nested sequence has a parent, so Editable() already refuses
    // it.
    if (tween.Id() == seqId) {
        Log::Warning("Sequence: a sequence cannot contain itself");
        return;
    }
    // Detach comes last so that a refused edit leaves the tween running on its own.
    if (TweenCore* child = TweenManager::Live()->Detach(tween.Id())) place(*seq, *child);
}
}  // namespace

Sequence Sequence::Append(const Tween& tween) const {
    AddTween(Editable(), id_, tween, [](SequenceCore& s, TweenCore& c) { s.Append(c); });
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    // After appending 1 s and 2 s tweens, this one starts at 1.
    AddTween(Editable(), id_, tween, [](SequenceCore& s, TweenCore& c) { s.Join(c); });
    return *this;
}

Sequence Sequence::Insert(float at, const Tween& tween) const {
    AddTween(Editable(), id_, tween, [at](SequenceCore& s, TweenCore& c) { s.Insert(at, c); });
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (SequenceCore* s = Editable()) s->AppendInterval(seconds);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (SequenceCore* s = Editable()) s->PrependInterval(seconds);
    return *this;
}

Sequence Sequence::AppendCallback(TweenFunction<void()> fn) const {
    if (SequenceCore* s = Editable()) s->AppendCallback(std::move(fn));
    return *this;
}

Sequence Sequence::InsertCallback(float at, TweenFunction<void()> fn) const {
    // A time past the end lengthens the sequence: 5 in a 3 s one makes it 5 s.
    if (SequenceCore* s = Editable()) s->InsertCallback(at, std::move(fn));
    return *this;
}

}  // namespace engine
