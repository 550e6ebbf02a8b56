/*
 * Finds the per-user data directory and creates it on request. Resolve tries the override, then
 * XDG_DATA_HOME, then the home directory, and Ensure builds on its answer. Nothing is cached but
 * the override, so each call sees the current environment and identity.
 */
#include "engine/platform/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/platform/AppIdentity.h"

namespace engine {

namespace {

std::filesystem::path overridePath;

// XDG says relative values are invalid and must be ignored, as must empty ones.
std::filesystem::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path HomeDir() {
    std::filesystem::path home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    // The user database serves when HOME is unset, empty or relative. Returning a path copies the
    // string out of storage that getpwuid may reuse.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

void DataDir::SetOverride(const std::filesystem::path& path) {
    if (path.empty()) {
        overridePath.clear();
        return;
    }
    // Made absolute now so a later change of working directory does not move it.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the path cannot be made absolute, it is kept as given rather than dropped.
    overridePath = ec ? path : absolute;
}

void DataDir::ClearOverride() {
    overridePath.clear();
}

Result<std::filesystem::path> DataDir::Resolve() {
    using R = Result<std::filesystem::path>;
    // Used as it stands, without the application's folder name, so an override works even before
    // an identity is set.
    if (!overridePath.empty()) return R::Ok(overridePath);
    const std::string& appFolder = AppIdentity::Current().name;
    if (appFolder.empty()) {
        return R::Fail(
            "cannot find the user data directory: the program set no application identity "
            "(engine::AppIdentity::Set); start it with --data-dir <dir>");
    }
    if (std::filesystem::path xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) {
        // With XDG_DATA_HOME=/data and the name "game" this gives /data/game.
        return R::Ok(xdg / appFolder);
    }
    if (std::filesystem::path home = HomeDir(); !home.empty()) {
        return R::Ok(home / ".local" / "share" / appFolder);
    }
    return R::Fail(
        "cannot find the user data directory: neither XDG_DATA_HOME nor HOME is set to an "
        "absolute path; set one of them or start the game with --data-dir <dir>");
}

Result<std::filesystem::path> DataDir::Ensure() {
    Result<std::filesystem::path> dir = Resolve();
    if (!dir) return dir;
    const std::filesystem::path& path = dir.value();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Catches a path that exists but is no directory. is_directory resets ec, so the last test
    // keeps a real error from it from being overwritten by not_a_directory.
    if (!ec && !std::filesystem::is_directory(path, ec) && !ec) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    if (ec) {
        return Result<std::filesystem::path>::Fail(
            "cannot create data directory '" + path.string() + "': " + ec.message() +
            "; make its parent writable or start the game with --data-dir <dir>");
    }
    return dir;
}

}  // namespace engine
