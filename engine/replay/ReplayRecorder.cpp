/*
 * Records what the active and persistent scenes draw into a ring of bytes, and decodes it again.
 * Capture gives each drawn item a slot that it keeps from frame to frame, and writes only the
 * poses, scales and looks that changed; key frames write them in full. Store puts the finished
 * frame into the ring and drops old frames in groups that begin with a key frame. ReplayReader
 * applies the stored changes to its own slot table, so it has to start at a key frame and go
 * forward.
 */
#include "engine/replay/ReplayRecorder.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// What starts every stored frame; the item, particle and sound arrays follow in this order.
struct FrameHeader {
    float time;
    double gameTime;
    uint16_t nActive, nPoses, nScales, nLooks, nParticles, nSounds;
    uint8_t key;
    uint8_t sameItems;  // the same items as the frame before, in the same order: no list stored
    ReplayCamera camera;
};
constexpr size_t kPoseRecord = sizeof(uint16_t) + sizeof(ReplayPose);
constexpr size_t kScaleRecord = sizeof(uint16_t) + sizeof(Vec3);
constexpr size_t kLookRecord = sizeof(uint16_t) + sizeof(ReplayLook);

// Records are packed with no padding between slot number and value, so a value may be unaligned;
// that is why Put and Take copy bytes instead of casting the pointer.
template <class T>
void Put(uint8_t*& at, const T& value) {
    std::memcpy(at, &value, sizeof(T));
    at += sizeof(T);
}
template <class T>
T Take(const uint8_t*& at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return value;
}

// Compares bits, not values: 0 and -0 count as different, which costs at worst one extra record,
// and an unchanged NaN counts as equal, so it is not written every frame.
bool Same(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

// Goes field by field, since a memcmp of the whole struct would also compare any padding bytes
// between the fields.
bool SameLook(const ReplayLook& a, const ReplayLook& b) {
    return a.mesh == b.mesh && Same(&a.size, &b.size, sizeof(Vec3)) &&
           Same(&a.offset, &b.offset, sizeof(Vec3)) &&
           Same(&a.localRotation, &b.localRotation, sizeof(Quat)) &&
           Same(&a.color, &b.color, sizeof(Color)) &&
           Same(&a.smoothness, &b.smoothness, sizeof(float)) && a.pattern == b.pattern &&
           a.castShadows == b.castShadows && a.ground == b.ground;
}

// The renderer's pattern number for a material texture (kept in step with the front end's).
int32_t PatternOf(const std::string& texture) {
    if (texture == "stripes") return 1;
    if (texture == "dots") return 2;
    if (texture == "checks") return 3;
    return 0;
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

size_t HashOf(const void* key, int32_t part) {
    // The ull constant makes `v` 64 bits wide even where pointers have 32, which the shift by 32
    // below needs. A part of -1 multiplies to 0 and adds nothing to the address.
    auto v = reinterpret_cast<uintptr_t>(key) ^
             (static_cast<uintptr_t>(part + 1) * 0x9E3779B97F4A7C15ull);
    v ^= v >> 29;
    v *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(v ^ (v >> 32));
}

}  // namespace

ReplayRecorder::ReplayRecorder(ReplayConfig config) : config_(config) {
    // Frames store counts and slot numbers as uint16_t, so 65535 is the most these three limits
    // may reach. A keyframeEvery of at least 1 keeps the modulo in Capture valid.
    config_.maxItems = std::clamp(config_.maxItems, 1, 65535);
    config_.maxParticles = std::clamp(config_.maxParticles, 0, 65535);
    config_.maxSounds = std::clamp(config_.maxSounds, 0, 65535);
    config_.maxFrames = std::max(config_.maxFrames, 2);
    config_.keyframeEvery = std::max(config_.keyframeEvery, 1);
    const auto items = static_cast<size_t>(config_.maxItems);
    ring_.resize(config_.ringBytes);
    index_.resize(static_cast<size_t>(config_.maxFrames));
    active_.reserve(items);
    prevActive_.reserve(items);
    poses_.resize(items * kPoseRecord);
    scales_.resize(items * kScaleRecord);
    looks_.resize(items * kLookRecord);
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    sounds_.resize(static_cast<size_t>(config_.maxSounds));
    // Room for the worst frame: a key frame in which each slot has its number in the item list and
    // a pose, a scale and a look record. Capture writes here without checking bounds.
    scratch_.resize(sizeof(FrameHeader) +
                    items * (sizeof(uint16_t) + kPoseRecord + kScaleRecord + kLookRecord) +
                    particles_.capacity() * sizeof(ReplayParticle) +
                    sounds_.size() * sizeof(ReplaySound));
    slots_.resize(items);
    free_.reserve(items);
    for (size_t i = items; i-- > 0;) free_.push_back(static_cast<uint16_t>(i));
    // A power of two lets `& mask` stand for the modulo, and twice as many entries as items leaves
    // at least half the table vacant, so each probe in Lookup ends. 1000 items give 2048 entries.
    size_t tableSize = 1;
    while (tableSize < items * 2) tableSize <<= 1;
    tables_[0].resize(tableSize);
    tables_[1].resize(tableSize);
}

ReplayRecorder::~ReplayRecorder() = default;

// Forgets the frames but keeps the buffers and the slots in use. That is enough because the next
// capture finds count_ at 0 and makes a key frame, which writes each item in full.
void ReplayRecorder::Clear() {
    first_ = count_ = 0;
    pendingDeaths_ = 0;
    head_ = 0;
    sinceKey_ = 0;
    clock_ = 0;
}

size_t ReplayRecorder::MemoryBytes() const {
    return ring_.capacity() + index_.capacity() * sizeof(FrameIndex) + scratch_.capacity() +
           (active_.capacity() + prevActive_.capacity() + free_.capacity()) * sizeof(uint16_t) +
           poses_.capacity() + scales_.capacity() + looks_.capacity() +
           particles_.capacity() * sizeof(ReplayParticle) +
           sounds_.capacity() * sizeof(ReplaySound) + slots_.capacity() * sizeof(Slot) +
           (tables_[0].capacity() + tables_[1].capacity()) * sizeof(HashEntry);
}

size_t ReplayRecorder::UsedBytes() const {
    size_t used = 0;
    for (int i = 0; i < count_; ++i) used += Index(i).size;
    return used;
}

// Counted from the oldest frame kept, so the same frame's time gets smaller when older groups are
// dropped.
float ReplayRecorder::FrameTime(int i) const {
    if (i < 0 || i >= count_) return 0;
    return Index(i).time - Index(0).time;
}

double ReplayRecorder::GameTime(int i) const {
    return i >= 0 && i < count_ ? Index(i).gameTime : 0;
}

int ReplayRecorder::FrameAt(float seconds) const {
    if (count_ == 0) return -1;
    // Frames are in time order: the last one not after `seconds`.
    int lo = 0, hi = count_ - 1;
    while (lo < hi) {
        // Rounded up so that `lo = mid` moves on when two frames are left. With frames at 0, 0.5
        // and 1 s, a time of 0.7 s tries frame 1 (kept as `lo`), then frame 2 (too late), and
        // gives 1.
        int mid = (lo + hi + 1) / 2;
        if (FrameTime(mid) <= seconds + 1e-6f)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Collects sounds until the next Capture writes them and resets the count. Starts beyond maxSounds
// are left out and not counted in dropped_.
void ReplayRecorder::SoundStarted(const AudioSource& source) {
    if (Paused() || nSounds_ >= config_.maxSounds) return;
    ReplaySound& s = sounds_[static_cast<size_t>(nSounds_++)];
    s.clip = source.clip.Id();
    s.volume = source.volume;
    s.pitch = source.pitch;
    s.pan = source.panStereo;
}

// Finds the slot an item had in the last captured frame or takes a free one, and notes it for the
// next frame; gives -1 when no slot is free. The tables are not cleared between frames: an entry
// counts only if its `gen` matches, so Capture empties one by raising gen_ and swapping the two,
// which it must do before the first lookup.
int ReplayRecorder::Lookup(const void* key, int32_t part) {
    // The previous frame's table gives the slot; this frame's table is filled as items are seen.
    std::vector<HashEntry>& prev = tables_[table_ ^ 1];
    std::vector<HashEntry>& cur = tables_[table_];
    const size_t mask = cur.size() - 1;
    int slot = -1;
    for (size_t h = HashOf(key, part) & mask;; h = (h + 1) & mask) {
        const HashEntry& e = prev[h];
        if (e.gen != gen_ - 1) break;
        if (e.key == key && e.part == part) {
            slot = e.slot;
            break;
        }
    }
    if (slot >= 0 && slots_[static_cast<size_t>(slot)].seen == gen_)
        slot = -1;  // seen twice: a new slot
    if (slot < 0) {
        if (free_.empty()) return -1;
        slot = free_.back();
        free_.pop_back();
        slots_[static_cast<size_t>(slot)].has = false;
    }
    for (size_t h = HashOf(key, part) & mask;; h = (h + 1) & mask) {
        HashEntry& e = cur[h];
        if (e.gen == gen_) continue;
        e = {key, part, static_cast<uint16_t>(slot), gen_};
        break;
    }
    return slot;
}

// Within a frame no slot is given out twice, so there are at most maxItems records of each kind
// and they fit their buffers. A slot holds the values last written, which are also those the
// reader has at the same frame.
void ReplayRecorder::Visit(const void* key, int32_t part, const ReplayPose& pose, Vec3 scale,
                           const ReplayLook& look, bool keyframe) {
    const int found = Lookup(key, part);
    if (found < 0) {
        ++dropped_;
        return;
    }
    const auto slot = static_cast<uint16_t>(found);
    Slot& s = slots_[slot];
    s.seen = gen_;
    // A slot new to its item has no earlier values to compare with, so all three records are
    // written, as in a key frame.
    const bool fresh = keyframe || !s.has;
    if (fresh || !Same(&s.pose, &pose, sizeof(ReplayPose))) {
        uint8_t* at = poses_.data() + nPoses_++ * kPoseRecord;
        Put(at, slot);
        Put(at, pose);
        s.pose = pose;
    }
    if (fresh || !Same(&s.scale, &scale, sizeof(Vec3))) {
        uint8_t* at = scales_.data() + nScales_++ * kScaleRecord;
        Put(at, slot);
        Put(at, scale);
        s.scale = scale;
    }
    if (fresh || !SameLook(s.look, look)) {
        uint8_t* at = looks_.data() + nLooks_++ * kLookRecord;
        Put(at, slot);
        Put(at, look);
        s.look = look;
    }
    s.has = true;
    active_.push_back(slot);
}

void ReplayRecorder::DeathTimes(std::vector<float>& out) const {
    out.clear();
    for (int i = 0; i < count_; ++i)
        if (Index(i).deaths > 0) out.push_back(FrameTime(i));
}

void ReplayRecorder::Capture(SceneManager& scenes, double realSeconds) {
    if (Paused()) {
        pendingDeaths_ = 0;  // the frame that held it is not recorded
        return;
    }
    // Paused time does not reach the clock, so the replay runs on without a gap. Negative steps
    // count as 0 to keep frame times in order, as the search in FrameAt needs.
    clock_ += static_cast<float>(std::max(realSeconds, 0.0));
    // A keyframeEvery of 3 gives a key frame, two deltas, then a key frame again, with sinceKey_
    // going 1, 2, 0. An empty recording forces a key frame too, and the spacing then starts over
    // from it.
    const bool keyframe = sinceKey_ == 0 || count_ == 0;
    sinceKey_ = (sinceKey_ + 1) % config_.keyframeEvery;
    if (keyframe) sinceKey_ = 1 % config_.keyframeEvery;
    ++gen_;
    table_ ^= 1;
    active_.clear();
    nPoses_ = nScales_ = nLooks_ = 0;
    particles_.clear();

    const Scene* active = &scenes.Active();
    const Scene* persistent = &scenes.Persistent();
    auto drawn = [&](const Component* c) {
        const Scene* s = c->Owner()->GetScene();
        return !c->IsDestroying() && (s == active || s == persistent);
    };
    for (MeshRenderer* r : Registry<MeshRenderer>::All()) {
        if (!drawn(r)) continue;
        const Transform& t = r->GetTransform();
        ReplayLook look;
        look.mesh = r->mesh;
        look.size = r->size;
        look.offset = r->offset;
        look.localRotation = r->rotation;
        look.castShadows = r->castShadows;
        look.ground = r->CompareTag("Ground");
        if (Material* m = r->SharedMaterial()) {
            look.color = {m->color.r * r->tint.r, m->color.g * r->tint.g, m->color.b * r->tint.b,
                          m->color.a * r->tint.a};
            look.smoothness = m->smoothness;
            look.pattern = PatternOf(m->texture);
        } else {
            look.color = r->tint;
        }
        Visit(r, -1, {t.Position(), t.Rotation()}, t.LossyScale(), look, keyframe);
    }
    for (SkinnedMeshRenderer* r : Registry<SkinnedMeshRenderer>::All()) {
        if (!drawn(r)) continue;
        for (size_t i = 0; i < r->parts.size(); ++i) {
            const SkinnedMeshRenderer::Part& part = r->parts[i];
            Transform* bone = part.bone.Get();
            if (!bone || !bone->Owner()->ActiveInHierarchy()) continue;
            ReplayLook look;
            look.mesh = part.mesh;
            look.size = part.size;
            look.offset = part.offset;
            look.localRotation = part.rotation;
            Material* m =
                part.material >= 0 && part.material < static_cast<int>(r->materials.size())
                    ? r->materials[static_cast<size_t>(part.material)].Get()
                    : nullptr;
            if (m) {
                look.color = m->color;
                look.smoothness = m->smoothness;
                look.pattern = PatternOf(m->texture);
            }
            Visit(r, static_cast<int32_t>(i), {bone->Position(), bone->Rotation()},
                  bone->LossyScale(), look, keyframe);
        }
    }
    // Compares slots in order, so a mere change of order also stores the list. A key frame always
    // stores it, since reading may begin there.
    const bool sameItems =
        !keyframe && active_.size() == prevActive_.size() &&
        Same(active_.data(), prevActive_.data(), active_.size() * sizeof(uint16_t));
    // Items not seen this frame give their slots back.
    for (uint16_t slot : prevActive_)
        if (slots_[slot].seen != gen_) {
            // Done after the visits, since until then an unseen item could still turn up. A new
            // item therefore cannot take a slot vacated in the same frame: with all slots in use
            // it is dropped until the next one.
            slots_[slot].has = false;
            free_.push_back(slot);
        }
    std::swap(active_, prevActive_);  // prevActive_ now holds this frame's items

    for (ParticleSystem* ps : ParticleSystem::Enabled()) {
        if (!drawn(ps)) continue;
        for (const Particle& p : ps->Particles()) {
            if (particles_.size() >= particles_.capacity()) {
                ++dropped_;
                continue;
            }
            ReplayParticle out;
            out.position = ps->WorldPosition(p);
            out.size = ps->SizeOf(p);
            const Color c = ps->ColorOf(p);
            out.rgba[0] = Byte(c.r);
            out.rgba[1] = Byte(c.g);
            out.rgba[2] = Byte(c.b);
            out.rgba[3] = Byte(c.a);
            out.additive = ps->additive ? 1 : 0;
            particles_.push_back(out);
        }
    }

    FrameHeader h{};
    h.time = clock_;
    h.gameTime = Time::Now();
    h.key = keyframe ? 1 : 0;
    h.sameItems = sameItems ? 1 : 0;
    h.nActive = static_cast<uint16_t>(prevActive_.size());
    h.nPoses = nPoses_;
    h.nScales = nScales_;
    h.nLooks = nLooks_;
    h.nParticles = static_cast<uint16_t>(particles_.size());
    h.nSounds = static_cast<uint16_t>(nSounds_);
    if (Camera* cam = Camera::Main()) {
        const Transform& t = cam->GetTransform();
        h.camera.position = t.Position();
        h.camera.rotation = t.Rotation();
        h.camera.fieldOfView = cam->fieldOfView;
        h.camera.nearPlane = cam->nearClipPlane;
        h.camera.farPlane = cam->farClipPlane;
        h.camera.orthographic = cam->orthographic;
        h.camera.orthographicSize = cam->orthographicSize;
        h.camera.present = true;
    }
    uint8_t* at = scratch_.data();
    Put(at, h);
    // The order of the copies below is the stored format, and Apply and Sounds walk it in the same
    // order. An empty array may have a null data(), which memcpy must not get even for 0 bytes.
    auto copy = [&](const void* src, size_t bytes) {
        if (bytes) std::memcpy(at, src, bytes);
        at += bytes;
    };
    if (!sameItems) copy(prevActive_.data(), prevActive_.size() * sizeof(uint16_t));
    copy(poses_.data(), nPoses_ * kPoseRecord);
    copy(scales_.data(), nScales_ * kScaleRecord);
    copy(looks_.data(), nLooks_ * kLookRecord);
    copy(particles_.data(), particles_.size() * sizeof(ReplayParticle));
    copy(sounds_.data(), static_cast<size_t>(nSounds_) * sizeof(ReplaySound));
    nSounds_ = 0;

    FrameIndex frame;
    frame.size = static_cast<uint32_t>(at - scratch_.data());
    frame.time = clock_;
    frame.gameTime = h.gameTime;
    frame.key = keyframe;
    frame.deaths = pendingDeaths_;
    pendingDeaths_ = 0;
    // slots_ already holds this frame's values, so if the frame is not kept, a later delta would
    // lack them. Store then sets sinceKey_ to 0, which makes the next capture a key frame.
    Store(frame);
}

void ReplayRecorder::DropOldestGroup() {
    // The first frame left must be a key frame for the rest to decode.
    do {
        first_ = (first_ + 1) % static_cast<int>(index_.size());
        --count_;
    } while (count_ > 0 && !Index(0).key);
}

void ReplayRecorder::Store(const FrameIndex& in) {
    FrameIndex frame = in;
    if (frame.size > ring_.size()) {
        // Larger than the whole ring: nothing of it can be kept, and the next frame must be a key.
        ++dropped_;
        sinceKey_ = 0;
        return;
    }
    if (!frame.key && count_ == 0) {
        sinceKey_ = 0;  // a delta with nothing to apply it to
        return;
    }
    // A frame is kept in one piece: with a ring of 1000 bytes and head_ at 900, a frame of 200
    // goes to offset 0 instead of being split.
    if (head_ + frame.size > ring_.size()) head_ = 0;
    auto overlaps = [&](const FrameIndex& f) {
        return f.offset < head_ + frame.size && head_ < f.offset + f.size;
    };
    while (count_ > 0 && (overlaps(Index(0)) || count_ >= static_cast<int>(index_.size())))
        DropOldestGroup();
    // Making room dropped the key frame this delta builds on, so it could not be decoded; the next
    // capture starts a new group.
    if (count_ == 0 && !frame.key) {
        sinceKey_ = 0;
        return;
    }
    frame.offset = head_;
    std::memcpy(ring_.data() + head_, scratch_.data(), frame.size);
    head_ += frame.size;
    index_[(static_cast<size_t>(first_) + static_cast<size_t>(count_)) % index_.size()] = frame;
    ++count_;
    // Whole groups older than the window go, keeping at least `seconds`.
    for (;;) {
        // `next` is the second key frame, where the recording would begin without its first group.
        // With 10 s to keep, keys at 0, 2 and 4 s and the newest frame at 12.5 s, the group at 0
        // goes (10.5 s remain) and the one at 2 stays (8.5 s would be too short).
        int next = 1;
        while (next < count_ && !Index(next).key) ++next;
        if (next >= count_ || Index(count_ - 1).time - Index(next).time < config_.seconds) break;
        for (int i = 0; i < next; ++i) {
            first_ = (first_ + 1) % static_cast<int>(index_.size());
            --count_;
        }
    }
}

ReplayReader::ReplayReader(const ReplayRecorder& recorder) : rec_(recorder) {
    state_.resize(static_cast<size_t>(recorder.config_.maxItems));
    active_.reserve(state_.size());
    items_.reserve(state_.size());
    particles_.reserve(static_cast<size_t>(recorder.config_.maxParticles));
}

// Turns the state of frame i - 1 into that of frame i. Only a key frame may be applied to any
// other state, since it carries the item list and all three records for each item.
void ReplayReader::Apply(int i) {
    const ReplayRecorder::FrameIndex& f = rec_.Index(i);
    const uint8_t* at = rec_.ring_.data() + f.offset;
    const auto h = Take<FrameHeader>(at);
    if (!h.sameItems) {
        active_.clear();
        for (int k = 0; k < h.nActive; ++k) active_.push_back(Take<uint16_t>(at));
    }
    for (int k = 0; k < h.nPoses; ++k) {
        const auto slot = Take<uint16_t>(at);
        state_[slot].pose = Take<ReplayPose>(at);
    }
    for (int k = 0; k < h.nScales; ++k) {
        const auto slot = Take<uint16_t>(at);
        state_[slot].scale = Take<Vec3>(at);
    }
    for (int k = 0; k < h.nLooks; ++k) {
        const auto slot = Take<uint16_t>(at);
        state_[slot].look = Take<ReplayLook>(at);
    }
    items_.clear();
    for (uint16_t slot : active_) items_.push_back(state_[slot]);
    particles_.clear();
    for (int k = 0; k < h.nParticles; ++k) particles_.push_back(Take<ReplayParticle>(at));
    camera_ = h.camera;
}

bool ReplayReader::Read(int i) {
    if (i < 0 || i >= rec_.FrameCount()) return false;
    const int base = rec_.first_;
    // Going on by one frame needs a single Apply. Any other step starts from the nearest key frame
    // at or before `i`: with keys at 0 and 30, going from 41 to 35 applies 30 to 35. A changed
    // first_ means that frame numbers have moved, so current_ no longer names the decoded frame.
    if (!(current_ >= 0 && firstAtRead_ == base && i == current_ + 1)) {
        int k = i;
        while (k > 0 && !rec_.Index(k).key) --k;
        for (int j = k; j < i; ++j) Apply(j);
    }
    Apply(i);
    current_ = i;
    firstAtRead_ = base;
    return true;
}

// Reads the frame's header and skips to its sounds, so it needs no earlier frame and leaves the
// decoded state alone. Playback uses this to pick up the sounds of frames it has jumped past.
void ReplayReader::Sounds(int i, std::vector<ReplaySound>& out) const {
    out.clear();
    if (i < 0 || i >= rec_.FrameCount()) return;
    const ReplayRecorder::FrameIndex& f = rec_.Index(i);
    const uint8_t* at = rec_.ring_.data() + f.offset;
    const auto h = Take<FrameHeader>(at);
    at += (h.sameItems ? 0 : h.nActive * sizeof(uint16_t)) + h.nPoses * kPoseRecord +
          h.nScales * kScaleRecord + h.nLooks * kLookRecord + h.nParticles * sizeof(ReplayParticle);
    for (int k = 0; k < h.nSounds; ++k) out.push_back(Take<ReplaySound>(at));
}

}  // namespace engine
