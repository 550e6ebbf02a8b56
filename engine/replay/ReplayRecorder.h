#pragma once
// Records what is drawn, once per frame, into a ring of the last seconds of play: each drawn
// item's pose (only when it moved, with a full frame every `keyframeEvery` frames so any frame
// decodes from the key before it), its shape and look when they change, the main camera, the
// particles as drawn and the sounds started. All storage is made when the recorder is built and
// the ring's size is fixed, so recording never allocates and never grows: when the ring is full
// the oldest frames go first (the window is then shorter than `seconds`).
//
// The engine owns one and calls Capture at the end of every frame; screens that cover the game
// (menus, the level complete screen, the boss offer, full-screen adverts) hold it while they are
// up. The game marks deaths, which the replay shows on its scrub bar. ReplayReader decodes it.
#include <cstdint>
#include <vector>

#include "engine/replay/ReplayTypes.h"

namespace engine {

class AudioSource;
class SceneManager;

/// Sizes of the recorder's storage, fixed when it is built.
struct ReplayConfig {
    /// Seconds of play kept.
    float seconds = 12;
    /// Bytes of the frame ring.
    size_t ringBytes = size_t{13} << 20;
    /// Items (renderers and skinned parts) recorded per frame; more are left out.
    int maxItems = 4096;
    /// Particles recorded per frame; more are left out.
    int maxParticles = 256;
    /// Sounds recorded per frame.
    int maxSounds = 32;
    /// Frames the ring indexes (enough for `seconds` at 120 frames a second).
    int maxFrames = 1600;
    /// A full frame every this many frames.
    int keyframeEvery = 30;
};

class ReplayRecorder {
public:
    explicit ReplayRecorder(ReplayConfig config = {});
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Records the frame just run: what the active and the persistent scene draw. `realSeconds`
    /// is the frame's real duration (the replay's clock).
    void Capture(SceneManager& scenes, double realSeconds);
    /// Holds recording (menus, full-screen adverts) while any holder is up: each Pause(true)
    /// wants its Pause(false), so one screen closing over another does not restart recording.
    /// Frames while held are not recorded.
    void Pause(bool paused) {
        if (paused)
            ++holds_;
        else if (holds_ > 0)
            --holds_;
    }
    bool Paused() const { return holds_ > 0; }
    /// A ragdoll died in the frame being recorded (nothing while held).
    void MarkDeath() {
        if (!Paused() && pendingDeaths_ < 255) ++pendingDeaths_;
    }
    /// Seconds into the replay of every recorded death, in time order (two deaths in one
    /// frame: one mark).
    void DeathTimes(std::vector<float>& out) const;
    /// Forgets every frame (a new level starts a new recording if the game wants that).
    void Clear();

    /// The recording of a won level is kept for the next one until it is played in (the game
    /// sets and takes it; it lives with the recorder, across scene loads).
    void KeepForNextLevel(bool keep) { keepForNext_ = keep; }
    bool KeptForNextLevel() const { return keepForNext_; }

    /// Asks the front end to play the recording (the replay buttons); it takes the request.
    void RequestPlayback() { playbackRequested_ = true; }
    bool TakePlaybackRequest() {
        const bool r = playbackRequested_;
        playbackRequested_ = false;
        return r;
    }

    /// Called by the mixer as a source starts playing.
    void SoundStarted(const AudioSource& source);

    /// Recorded frames, oldest first.
    int FrameCount() const { return count_; }
    /// Seconds of the replay clock at frame `i`, from the oldest frame.
    float FrameTime(int i) const;
    /// Seconds from the oldest to the newest frame.
    float Duration() const { return count_ ? FrameTime(count_ - 1) : 0.f; }
    /// Game time (Time::Now) when frame `i` was recorded.
    double GameTime(int i) const;
    /// The latest frame at or before `seconds` into the replay.
    int FrameAt(float seconds) const;
    /// Bytes the recorder holds (ring, index, tables), all made at construction.
    size_t MemoryBytes() const;
    /// Bytes of the ring in use now.
    size_t UsedBytes() const;
    /// Items and particles left out since the start because the frame had too many.
    uint64_t Dropped() const { return dropped_; }
    const ReplayConfig& Config() const { return config_; }

private:
    friend class ReplayReader;
    struct FrameIndex {
        size_t offset = 0;
        uint32_t size = 0;
        float time = 0;
        double gameTime = 0;
        bool key = false;
        uint8_t deaths = 0;
    };
    struct Slot {
        ReplayPose pose;
        Vec3 scale;
        ReplayLook look;
        uint32_t seen = 0;
        bool has = false;
    };
    struct HashEntry {
        const void* key = nullptr;
        int32_t part = 0;
        uint16_t slot = 0;
        uint32_t gen = 0;
    };
    const FrameIndex& Index(int i) const { return index_[(first_ + i) % index_.size()]; }
    int Lookup(const void* key, int32_t part);
    void Visit(const void* key, int32_t part, const ReplayPose& pose, Vec3 scale,
               const ReplayLook& look, bool keyframe);
    void Store(const FrameIndex& frame);
    void DropOldestGroup();

    ReplayConfig config_;
    std::vector<uint8_t> ring_;
    std::vector<FrameIndex> index_;
    int first_ = 0, count_ = 0;
    size_t head_ = 0;  // where the next frame goes
    // The frame being written.
    std::vector<uint8_t> scratch_;
    std::vector<uint16_t> active_, prevActive_;
    std::vector<uint8_t> poses_, scales_, looks_;
    uint16_t nPoses_ = 0, nScales_ = 0, nLooks_ = 0;
    std::vector<ReplayParticle> particles_;
    std::vector<ReplaySound> sounds_;
    int nSounds_ = 0;
    // Per-item state of the last frame and the table from renderer to slot.
    std::vector<Slot> slots_;
    std::vector<uint16_t> free_;
    std::vector<HashEntry> tables_[2];
    int table_ = 0;
    uint32_t gen_ = 1;
    int sinceKey_ = 0;
    float clock_ = 0;
    int holds_ = 0;
    uint8_t pendingDeaths_ = 0;
    bool playbackRequested_ = false;
    bool keepForNext_ = false;
    uint64_t dropped_ = 0;
};

/// Decodes a recorder's frames into full frame states; stepping forward applies one frame's
/// changes, a jump decodes from the key frame before it. Its storage is made at construction.
class ReplayReader {
public:
    explicit ReplayReader(const ReplayRecorder& recorder);

    /// Items, camera and particles of frame `i`; false when there is no such frame.
    bool Read(int i);
    /// Sounds started during frame `i`.
    void Sounds(int i, std::vector<ReplaySound>& out) const;

    /// The decoded frame's drawn items, in draw order.
    const std::vector<ReplayItem>& Items() const { return items_; }
    const ReplayCamera& Camera() const { return camera_; }
    const std::vector<ReplayParticle>& Particles() const { return particles_; }
    int Current() const { return current_; }

private:
    void Apply(int i);
    const ReplayRecorder& rec_;
    std::vector<ReplayItem> state_;  // by slot
    std::vector<uint16_t> active_;   // the slots drawn, in order
    std::vector<ReplayItem> items_;
    std::vector<ReplayParticle> particles_;
    ReplayCamera camera_;
    int current_ = -1;
    int firstAtRead_ = -1;  // the ring's first frame when current_ was read
};

}  // namespace engine
