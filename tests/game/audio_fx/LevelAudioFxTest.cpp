// The game scene on the seesaw level: a dying ragdoll is heard, and the spike block's hit is
// heard, seen and felt, through the real catalogues, mixer, pool and haptics service.
#include <algorithm>
#include <set>

#include "engine/fx/ParticleSystem.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/store/Prefs.h"
#include "game/audio_fx/EffectsController.h"
#include "game/audio_fx/ImpactSounds.h"
#include "game/audio_fx/SoundsController.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/Damager.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "services/haptics/Haptics.h"
#include "tests/game/audio_fx/AudioFixture.h"
#include "tests/game/ragdoll/RagdollFixture.h"
#include "tests/support/GameSceneFixture.h"

namespace {

using namespace engine;

// Each test starts the real game scene on a fresh store, provokes one event, and then looks for
// its results in the audio sources under the sounds controller, the effect pool and the haptics
// recorder. One-shot and impact sources hang under the same object and are told apart by their
// owners' names.
class LevelAudioFxTest : public testing_support::AudioFixture {
protected:
    // Must stay above the attachment, which holds its address and has to be destroyed first.
    services::HapticsRecorder haptics;
    services::ScopedHapticsDevice attach{&haptics};
    Level* level = nullptr;
    SoundsController* sounds = nullptr;

    // The store is renewed and both settings are switched on before the scene starts, so the level
    // begins with sound and haptics enabled. The setup is here and not in the constructor because
    // ASSERT macros need a function returning void; when one fails here, the test body is skipped.
    void SetUp() override {
        testing_support::FreshGameStore(6);  // the seventh level, with the spike block
        GlobalPrefs::Sound(1);
        GlobalPrefs::Haptics(1);
        level = testing_support::StartGameScene(GetEngine());
        ASSERT_NE(level, nullptr);
        sounds = SoundsController::_soundController();
        ASSERT_NE(sounds, nullptr) << "the game scene has a sounds controller";
    }
    ~LevelAudioFxTest() override {
        // Runs in the destructor's body, while the haptics recorder and its attachment still
        // exist, and before the game scene is forgotten.
        ShutDown();
        testing_support::ForgetGameScene();
    }
    // Clips of the impact voices playing now.
    std::set<const AudioClip*> ImpactsPlaying() const {
        // A set, so a clip sounding on several voices at once counts once. It is a snapshot: a
        // sound that has ended is no longer in it, which is why callers poll frame by frame.
        std::set<const AudioClip*> out;
        for (AudioSource* s : sounds->Owner()->GetComponentsInChildren<AudioSource>())
            if (s->IsPlaying() && s->Owner()->Name() == "ImpactAudio") out.insert(s->clip.Get());
        return out;
    }
    // Clips of the one-shot sources playing now.
    std::set<const AudioClip*> Playing() const {
        std::set<const AudioClip*> out;
        for (AudioSource* s : sounds->Owner()->GetComponentsInChildren<AudioSource>())
            if (s->IsPlaying() && s->Owner()->Name() == "OneShotAudio") out.insert(s->clip.Get());
        return out;
    }
};

TEST_F(LevelAudioFxTest, ADyingRagdollIsHeard) {
    auto ragdolls = level->Owner()->GetComponentsInChildren<PlayerRagdoll>();
    ASSERT_FALSE(ragdolls.empty());
    // Drops the audio captured while the scene was starting, so that the levels checked below
    // belong to the death.
    device.samples.clear();
    ragdolls.front()->JointBroken();
    // Taken before any frame runs, so both clips must have been started by the JointBroken call
    // itself.
    const auto playing = Playing();
    EXPECT_TRUE(playing.count(sounds->GetSoundClip(SoundType::CharacterDeath)));
    EXPECT_TRUE(playing.count(sounds->GetSoundClip(SoundType::BoneCrack2)));
    Frames(30);
    EXPECT_GT(Peak(), 0.3f) << "and reaches the output";
    EXPECT_LE(Peak(), AudioMixer::kCeiling);
}

TEST_F(LevelAudioFxTest, TheSpikeBlockHitIsHeardSeenAndFelt) {
    SceneObject* block = level->GetTransform().Find("SpikeBlock")->Owner();
    auto* damager = block->GetComponent<Damager>();
    ASSERT_NE(damager, nullptr);
    // Its sound and haptic are for boss levels; the block takes the boss rule here.
    damager->isBossLevel = true;
    GetEngine().Advance(1.1);  // past its one-second sound delay
    // The template is also the key under which the pool counts its instances, so it is fetched
    // once and used for both pool checks.
    SceneObject* templ = EffectsController::Ins()->GetEffect(EffectType::ObstaclesHit);
    ASSERT_NE(templ, nullptr);
    // A ragdoll dropped onto the block.
    SceneObject* prefab = Resources::LoadPrefab("Ragdoll");
    Instantiate(prefab, block->GetTransform().Position() + Vec3{0, 1.2f, 0}, Quat::Identity(),
                &level->GetTransform());
    ObjectPool* pool = ObjectPool::Instance();
    bool heard = false, seen = false;
    // Gives the ragdoll up to 120 frames to fall, and stops early once both signs have appeared.
    for (int i = 0; i < 120 && !(heard && seen); ++i) {
        Frames(1);
        // Both flags latch, because the sound and the effect may show up in different frames and
        // one may be over before the other begins.
        heard = heard || Playing().count(sounds->GetSoundClip(SoundType::ObstaclesHit));
        seen = seen || pool->InUseCount(templ) > 0;
    }
    EXPECT_TRUE(heard) << "the block's ObstaclesHit sound";
    EXPECT_TRUE(seen) << "its ObstaclesHit effect";
    // Searches all the recorded requests, since the fall may cause other haptics and their order
    // doesn't matter here.
    EXPECT_TRUE(std::any_of(haptics.played.begin(), haptics.played.end(),
                            [](const services::HapticRequest& r) {
                                return r.kind == services::HapticFeedback::Selection;
                            }))
        << "and the selection tick";
    GetEngine().Advance(2);
    EXPECT_EQ(pool->InUseCount(templ), 0) << "the effect went back after its time-out";
}

TEST_F(LevelAudioFxTest, ThingsLandingInTheLevelAreHeard) {
    // Found on the controller's own object, so the search below that object also reaches the
    // impact voices.
    auto* impacts = sounds->GetComponent<ImpactSounds>();
    ASSERT_NE(impacts, nullptr) << "the game scene's sounds make impact sounds too";
    ASSERT_NE(impacts->metalClip.Get(), nullptr);
    // Two units above the level's origin, so that the box has a fall before it lands.
    const Vec3 spot = level->GetTransform().Position() + Vec3{-2.5f, 2, -1};
    // A crate's worth of box on the level's ground...
    SceneObject* box = ActiveScene().CreateObject("Box", &level->GetTransform());
    box->GetTransform().SetPosition(spot);
    box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    box->AddComponent<RigidBody>()->SetMass(10);
    bool thud = false;
    // Checked after every frame, for up to 90, so a short thud isn't missed between looks.
    for (int i = 0; i < 90 && !thud; ++i) {
        Frames(1);
        thud = ImpactsPlaying().count(sounds->GetSoundClip(SoundType::GroundHit)) > 0;
    }
    EXPECT_TRUE(thud) << "GroundHit as it lands";
    // ...and a katana from the weapon bar's prefab, which rings.
    GetEngine().Advance(1);
    // Spawned 1.5 units along x from where the box fell; the box reaches only 0.25 from its
    // centre, so the katana comes down beside it.
    Instantiate(Resources::LoadPrefab("Katana"), spot + Vec3{1.5f, 0, 0}, Quat::Identity(),
                &level->GetTransform());
    bool ring = false;
    for (int i = 0; i < 90 && !ring; ++i) {
        Frames(1);
        // The metal clip belongs to the ImpactSounds component, so it is compared directly and not
        // looked up by SoundType.
        ring = ImpactsPlaying().count(impacts->metalClip.Get()) > 0;
    }
    EXPECT_TRUE(ring) << "metal on the ground";
}

}  // namespace
