#pragma once
// Saving what the window shows as a PNG file.
#include <filesystem>

#include "app/gl/PngWriter.h"

namespace desktop {

/// Reads the current back buffer (`width` x `height` pixels) and writes it to `path`.
engine::Result<void> SaveScreenshot(const std::filesystem::path& path, int width, int height);

/// A fresh file name for F12 under the data directory's screenshots folder; empty with `error`
/// set when there is no usable data directory.
std::filesystem::path NextScreenshotPath(std::string& error);

}  // namespace desktop
