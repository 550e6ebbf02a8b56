#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"

class Level;

/// Picks a normal or a boss level from the stored progress, clones its template under its own
/// object, announces it, and advances the stored level when the player continues.
class LevelManager : public engine::Component {
    COMPONENT(LevelManager)
public:
    /// The normal level sequence, in play order.
    std::vector<engine::Ref<Level>> levels;
    /// The alternate sequence, played when the remote switch asks for it.
    std::vector<engine::Ref<Level>> newSeqLevels;
    int levelIndex = 0;
    std::vector<engine::Ref<Level>> BossLevels;
    int bossLevelIndex = 0;
    /// The advert break countdown, hidden until needed.
    engine::Ref<engine::SceneObject> adTimer;
    int adPlacementType = 0;
    /// Whether continuing after this level advances the stored level.
    bool shouldIncrementLevel = false;
    /// The HUD's level label for the normal level of this scene instead of "Lv N" (a level
    /// played on its own, --level-file); empty: "Lv N".
    std::string levelLabel;

    static void Reflect(engine::Reflector<LevelManager>& r);

    void OnEnable() override;
    void OnDisable() override;

    void PreLoadGame();
    /// `level` is the 1-based number of the level about to be played.
    bool IsBossLevel(int level);
    void PlayBossLevel();
    void PlayNormalLevel();
    void LevelComplete(bool ShouldIncrementLevel);
    void CompleteContinue();
    /// An advert break; the scene may bind it.
    void CallInterAd();

    /// The level clone of this scene run, or null before PreLoadGame.
    Level* CurrentLevelInstance() const { return current_.Get(); }

private:
    void Play(Level* tmpl, const std::string& name);
    engine::Ref<Level> current_;
};
