// Which assets folder an engine reads: the configured one, else the one the program's identity
// names through its environment variable, else the built-in one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/platform/AppIdentity.h"

namespace engine {
namespace {

class AssetsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The identity is shared by the whole process, so the old one is saved before it is
        // replaced and put back in TearDown, even when a test fails.
        previous_ = AppIdentity::Current();
        AppIdentity::Set({"some-game", "com.example.somegame", "SOME_GAME_ASSETS_FOR_TEST"});
        // The final 1 overwrites a value already set. This has to happen before a test builds its
        // Engine, which picks its folder from the variable.
        setenv("SOME_GAME_ASSETS_FOR_TEST", "/no/such/assets", 1);
    }
    void TearDown() override {
        unsetenv("SOME_GAME_ASSETS_FOR_TEST");
        AppIdentity::Set(previous_);
    }

private:
    AppIdentity previous_;
};

TEST_F(AssetsFolderTest, TheIdentitysVariableNamesTheFolderAndTheMissingFolderError) {
    Engine engine;
    EXPECT_EQ(engine.Assets().Root(), "/no/such/assets");
    // ASSERT, because the next check reads element 0 and must not run on an empty list.
    ASSERT_FALSE(engine.Assets().IndexErrors().empty());
    EXPECT_NE(engine.Assets().IndexErrors()[0].find("set SOME_GAME_ASSETS_FOR_TEST to"),
              std::string::npos)
        << engine.Assets().IndexErrors()[0];
}

TEST_F(AssetsFolderTest, AConfiguredFolderWinsAndNoVariableMeansTheBuiltInOne) {
    {
        // The variable from SetUp is still set here, so this shows the configured folder winning
        // over it. The block ends this engine before the next one is built.
        EngineConfig config;
        config.assetsRoot = "/configured/assets";
        Engine engine(config);
        EXPECT_EQ(engine.Assets().Root(), "/configured/assets");
    }
    AppIdentity::Set({"some-game", "com.example.somegame", ""});
    Engine engine;
    // The variable is still in the environment, but this identity does not name it, so its folder
    // must not be used.
    EXPECT_NE(engine.Assets().Root(), "/no/such/assets");
    // The message is evaluated only when the check fails, and then the list has an element 0 to
    // print.
    EXPECT_TRUE(engine.Assets().IndexErrors().empty()) << engine.Assets().IndexErrors()[0];
}

}  // namespace
}  // namespace engine
