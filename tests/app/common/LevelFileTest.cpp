// A level played on its own (--level-file) is named on the HUD as the game names it, and the
// stored level stays where boss levels and the rate prompt keep away.
#include <gtest/gtest.h>

#include <string>

#include "app/common/LevelOverride.h"
#include "app/common/StartContent.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/GameBoot.h"
#include "tests/support/EngineFixture.h"

namespace {

class LevelFileTest : public testing_support::EngineFixture {
protected:
    LevelFileTest() { engine::Prefs::DeleteAll(); }
    ~LevelFileTest() override {
        ShutDown();
        engine::Prefs::DeleteAll();
    }
    // The HUD's level label once `name` has been started on its own.
    std::string LabelFor(const std::string& name) {
        GameBoot::RegisterScenes(GetEngine());
        EXPECT_EQ(LoadStartScene(GetEngine(), GameBoot::kGameScene, name), "");
        std::string error;
        EXPECT_TRUE(UseLevelPrefab(GetEngine(), name, error)) << error;
        Frames(3);
        for (engine::Text* t : ActiveScene().FindObjectsOfType<engine::Text>(true))
            if (t->Owner()->Name() == "TxtLevel") return t->text;
        return "(no label)";
    }
};

TEST_F(LevelFileTest, AGameLevelShowsItsNumber) {
    EXPECT_EQ(LabelFor("Level07"), "Lv 7");
    EXPECT_EQ(Kestrelan::Tools::GlobalPrefs::CurrentLevel(), 0);
}

TEST_F(LevelFileTest, ALevelOutsideTheSequenceShowsItsName) {
    EXPECT_EQ(LabelFor("Bench20"), "Bench20");
}

}  // namespace
