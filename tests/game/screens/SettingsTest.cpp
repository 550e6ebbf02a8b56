// The settings view through its buttons: the toggles write the store, drive the volume, and
// come back the same after a restart of the scene.
#include "engine/audio/AudioListener.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class SettingsTest : public testing_support::ScreensFixture {};

// The fixture wipes the store before each test, so both toggles begin at their defaults, which the
// first checks show to be on.
TEST_F(SettingsTest, TogglesPersistAcrossARestartAndStayIndependent) {
    StartAt(1);
    ASSERT_FALSE(Shown("Settings"));
    ASSERT_TRUE(Click("BtnSettings"));
    // Click returns true once the pointer events are sent, even if another widget took them, so
    // this check is what proves the press landed.
    ASSERT_TRUE(Shown("Settings"));
    EXPECT_TRUE(Shown("SoundOn"));
    EXPECT_TRUE(Shown("HapticOn"));

    // The sound row's toggle is the first "Toggle"; clicking its look goes to its button.
    auto toggleOf = [this](std::string_view row) {
        // Going through the row picks the right child, since Named would return the first "Toggle"
        // found for either row.
        return Named(row)->GetTransform().Find("Toggle")->Owner();
    };
    auto clickOn = [this](engine::SceneObject* o) {
        // The pointer goes to the toggle's centre, with a frame between press and release as in
        // Click, which needs a button on the named object itself.
        const engine::Vec2 at = o->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        GetEngine().GetInput().InjectPointerDown(at);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(at);
        Frames(1);
    };
    clickOn(toggleOf("Sound"));
    EXPECT_EQ(GlobalPrefs::Sound(), 0);
    EXPECT_EQ(GlobalPrefs::Haptics(), 1) << "sound never touches haptics";
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0);
    EXPECT_TRUE(Shown("SoundOff"));
    EXPECT_FALSE(Shown("SoundOn"));
    clickOn(toggleOf("Haptics"));
    EXPECT_EQ(GlobalPrefs::Haptics(), 0);

    ASSERT_TRUE(Click("BtnClose"));
    EXPECT_FALSE(Shown("Settings"));
    ASSERT_TRUE(Click("BtnRestart"));
    Frames(2);
    ASSERT_TRUE(Click("BtnSettings"));
    EXPECT_TRUE(Shown("SoundOff")) << "read back from the store in the new scene";
    EXPECT_TRUE(Shown("HapticOff"));

    clickOn(toggleOf("Sound"));
    EXPECT_EQ(GlobalPrefs::Sound(), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1);
    EXPECT_TRUE(Shown("SoundOn"));
    EXPECT_EQ(GlobalPrefs::Haptics(), 0);
}

TEST_F(SettingsTest, RestartKeepsTheLevel) {
    StartAt(3);
    ASSERT_TRUE(Click("BtnRestart"));
    Frames(2);
    // The store counts levels from 0: StartAt(3) writes 2, and the restart must leave it so, while
    // the level object's name counts from 1.
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 2);
    EXPECT_EQ(GlobalPrefs::AdPlacement(), 1);
    EXPECT_EQ(CurrentLevel()->Owner()->Name(), "Level: 3");
}

TEST_F(SettingsTest, CrossPromotionButtonFromItsLevelOpensItsAddressUnchanged) {
    RemoteConfig::cpStartLevel = 3;
    StartAt(2);
    EXPECT_FALSE(Shown("BtnCrossPromo"));
    StartAt(3);
    ASSERT_TRUE(Click("BtnCrossPromo"));
    ASSERT_TRUE(Click("BtnGet"));
    // Stops here unless exactly one address was recorded, so the index below stays in range.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/developer?id=Kestrelan");
}

}  // namespace
