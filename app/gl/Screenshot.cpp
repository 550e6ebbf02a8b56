/*
 * Copies the finished frame from the back buffer, turns it the right way up and hands it to the
 * PNG writer, and separately picks a file name not yet on the disk. The two functions share no
 * state; the path from one can feed the other. The read has to come before the buffers are
 * swapped, as the back buffer is undefined afterwards.
 */
#include "app/gl/Screenshot.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "app/gl/Gl.h"
#include "engine/platform/DataDir.h"

namespace desktop {

engine::Result<void> SaveScreenshot(const std::filesystem::path& path, int width, int height) {
    if (width <= 0 || height <= 0)
        return engine::Result<void>::Fail("the window has no pixels to save");
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
    // Rows are packed without padding to match stride. With the default alignment of 4, a
    // 101-pixel row of 303 bytes would take 304 and overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom to top, PNG's top to bottom.
    std::vector<uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + stride * (height - 1 - y), stride, flipped.data() + stride * y);
    return WritePng(path, width, height, 3, flipped);
}

std::filesystem::path NextScreenshotPath(std::string& error) {
    engine::Result<std::filesystem::path> dir = engine::DataDir::Ensure();
    if (!dir) {
        error = dir.error();
        return {};
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path folder = dir.value() / "screenshots";
    std::filesystem::path path = folder / (std::string("screenshot-") + stamp + ".png");
    // Several in one second get a counter.
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return path;
}

}  // namespace desktop
