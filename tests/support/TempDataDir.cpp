// Every test binary that links this file stores its settings in a private temporary folder,
// never in the user's data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/platform/DataDir.h"
#include "engine/store/Prefs.h"

namespace {

class TempDataDir : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("ragdoll-tests-" + std::to_string(::getpid()));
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

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TempDataDir);

}  // namespace
