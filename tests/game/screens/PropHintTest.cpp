// The first level with a lever, the match or the torch says what to do with it, once per kind
// for the life of the save.
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/screens/PropHint.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class PropHintTest : public testing_support::ScreensFixture {
protected:
    PropHintTest() {
        // No rate prompt over the late levels these tests play.
        GlobalPrefs::Rated(7);
    }
    std::string HintText() {
        engine::SceneObject* pill = Named("PropHint");
        if (!pill || !pill->ActiveInHierarchy()) return "";
        return pill->GetTransform().Find("Text")->Owner()->GetComponent<engine::Text>()->text;
    }
};

TEST_F(PropHintTest, EachLevelExplainsItsKindOnce) {
    const struct {
        int level;
        const char* kind;  // "" for none
    } cases[] = {{18, "Lever"}, {21, "Match"}, {20, "Torch"}, {2, ""}};
    for (const auto& c : cases) {
        engine::Prefs::DeleteAll();
        GlobalPrefs::Rated(7);
        StartAt(c.level);
        EXPECT_EQ(HintText(), "") << "the level settles first";
        Seconds(1.2);
        EXPECT_EQ(HintText(), std::string(PropHint::TextFor(c.kind))) << "level " << c.level;
        if (*c.kind) {
            EXPECT_TRUE(GlobalPrefs::PropHintShown(c.kind));
        }
    }
}

TEST_F(PropHintTest, AKindAlreadyExplainedIsNotExplainedAgain) {
    StartAt(18);  // the gallows' lever
    Seconds(1.2);
    ASSERT_EQ(HintText(), PropHint::TextFor("Lever"));
    Seconds(6);
    EXPECT_EQ(HintText(), "") << "it goes by itself";
    ASSERT_TRUE(Click("BtnRestart"));
    Frames(2);
    Seconds(2);
    EXPECT_EQ(HintText(), "") << "the same level again: no second time";
    StartAt(19);  // the spike wall's lever: the same kind
    Seconds(2);
    EXPECT_EQ(HintText(), "");
}

TEST_F(PropHintTest, ADragSendsItAwayOnceItHasBeenRead) {
    StartAt(21);
    Seconds(1.2);
    ASSERT_NE(HintText(), "");
    EventManager::DoFireDragging(nullptr);
    EXPECT_NE(HintText(), "") << "a drag already going does not hide it at once";
    Seconds(1.5);
    EventManager::DoFireDragging(nullptr);
    EXPECT_EQ(HintText(), "");
}

}  // namespace
