// A creation played as a level, in the game scene as the game loads it: finished or left, the
// player is back in the sandbox with it, and the stored level has not moved.
#include <filesystem>
#include <functional>

#include "engine/platform/DataDir.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxWorld.h"
#include "game/screens/UIManager.h"
#include "tests/support/GameSceneFixture.h"

using Kestrelan::Tools::GlobalPrefs;

class SandboxReturnTest : public testing_support::GameSceneFixture {
protected:
    SandboxReturnTest() {
        // This process's data folder may hold another test's autosave.
        const auto dir = engine::DataDir::Resolve();
        if (dir) std::filesystem::remove(dir.value() / "sandbox_autosave.json", ec_);
    }

    // The sandbox opened from the game's fourth level, with a ragdoll and a tree placed.
    SandboxWorld* Edit() {
        EXPECT_TRUE(LoadGameLevel(3));
        std::string error;
        SandboxWorld* w = Sandbox::Open(GetEngine(), error);
        EXPECT_TRUE(w) << error;
        Frames(2);
        if (!w) return nullptr;
        w->SetSpeed(0);
        w->Spawn("Ragdoll#1", {0, 0, 0});
        w->Spawn("Tree", {3, 0, 1}, 45);  // scenery: it stays where it stands
        return w;
    }

    SandboxWorld* Play(const SandboxState& build) {
        std::string error;
        SandboxWorld* played = Sandbox::OpenState(GetEngine(), build, false, error);
        EXPECT_TRUE(played) << error;
        Frames(3);
        return played;
    }

    // The sandbox being edited after a few frames, or null.
    SandboxWorld* BackInTheSandbox() {
        Frames(6);
        SandboxWorld* w = Sandbox::Current(GetEngine());
        return w && w->editing && w->Started() ? w : nullptr;
    }

    // What the HUD's level label reads.
    static std::string LevelLabel() {
        const UIManager* ui = UIManager::Instance();
        const engine::Text* t = ui ? ui->txtLevel.Get() : nullptr;
        return t ? t->text : std::string("(no label)");
    }

    std::error_code ec_;
};

namespace {

// The sandbox that comes back runs its clock: what was placed has settled a little since.
void ExpectSame(const SandboxState& want, const SandboxState& got) {
    std::string why;
    EXPECT_TRUE(Sandbox::SameBuild(want, got, 0.1f, &why)) << why;
}

}  // namespace

TEST_F(SandboxReturnTest, APlayedCreationFinishedOrLeftComesBackToTheSandboxToBeEdited) {
    const struct {
        const char* way;
        std::function<void(SandboxWorld&)> end;
    } ways[] = {
        {"finished: every ragdoll dead, the complete screen's Continue",
         [this](SandboxWorld& played) {
             for (const auto& r : played.LevelOf()->playerRagdolls)
                 if (r) r->JointBroken();
             Frames(2);
             EventManager::DoFireCompleteContinue();
         }},
        {"left: the restart arrow",
         [](SandboxWorld&) {
             ASSERT_TRUE(UIManager::Instance());
             UIManager::Instance()->ReloadLevel();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        SandboxWorld* w = Edit();
        ASSERT_TRUE(w);
        const SandboxState built = w->Capture();
        SandboxWorld* played = Play(built);
        ASSERT_TRUE(played);
        EXPECT_EQ(LevelLabel(), "Creation");
        way.end(*played);
        SandboxWorld* back = BackInTheSandbox();
        ASSERT_TRUE(back) << "the sandbox, not the level cycle";
        EXPECT_EQ(LevelLabel(), "Sandbox") << "the HUD names the mode, not the level left";
        ExpectSame(built, back->Capture());
        EXPECT_EQ(back->UndoCount(), 0u) << "the build played was the build edited";
        EXPECT_EQ(GlobalPrefs::CurrentLevel(), 3) << "the stored level stays";
        // And it plays again from there.
        EXPECT_TRUE(Play(back->Capture()));
    }
}

TEST_F(SandboxReturnTest, ASavedCreationPlayedComesBackAsOneUndoOverTheBuildBeingEdited) {
    SandboxWorld* w = Edit();
    ASSERT_TRUE(w);
    const SandboxState editing = w->Capture();
    // Another creation (the load screen's Play), with a lamp for the tree.
    SandboxState other = editing;
    other.objects[1].entry = "StreetLamp";
    other.objects[1].position = {-3, 0, 2};
    SandboxWorld* played = Play(other);
    ASSERT_TRUE(played);
    // Left through the HUD's Sandbox button this time: the same way back.
    std::string error;
    ASSERT_TRUE(Sandbox::Open(GetEngine(), error)) << error;
    SandboxWorld* back = BackInTheSandbox();
    ASSERT_TRUE(back);
    ExpectSame(other, back->Capture());
    EXPECT_EQ(GlobalPrefs::CurrentLevel(), 3);
    ASSERT_TRUE(back->Undo()) << "the build edited before is one undo away";
    ExpectSame(editing, back->Capture());
}
