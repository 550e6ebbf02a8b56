// Every test binary that links this file stores its settings in a private temporary folder,
// never in the user's data directory.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/platform/DataDir.h"
#include "engine/store/Prefs.h"
#include "game/core/GameIdentity.h"

namespace {

class TempDataDir : public ::testing::Environment {
public:
    void SetUp() override {
        UseGameIdentity();
        dir_ = std::filesystem::temp_directory_path() /
               ("ragdoll-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        engine::DataDir::SetOverride(dir_);
        engine::Prefs::Close();
    }
    void TearDown() override {
        engine::Prefs::Close();
        engine::DataDir::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

// A test that sets an override of its own ends with DataDir::ClearOverride(), which means the
// user's data directory: every test starts in the private folder again, so none of them reads
// or wipes the player's real save (or another test run's) after such a test.
class BackToTempDataDir : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("ragdoll-tests-" + std::to_string(::getpid()));
        const engine::Result<std::filesystem::path> now = engine::DataDir::Resolve();
        if (now && now.value() == dir) return;
        engine::DataDir::SetOverride(dir);
        engine::Prefs::Close();
    }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TempDataDir);
[[maybe_unused]] const bool kBackToTempDataDir = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new BackToTempDataDir);
    return true;
}();

}  // namespace
