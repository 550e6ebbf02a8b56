/*
 * Turns raw pixels into a PNG in memory and stores it on disk through a temporary file. WritePng
 * calls EncodePng and reads an empty result as failure, so the disk is untouched until encoding
 * has worked.
 */
#include "app/gl/PngWriter.h"

#include <fstream>
#include <system_error>

// The encoder's functions stay private to this file, so no other copy of stb (the system's
// libstb, the browser build's) can clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace desktop {

std::vector<uint8_t> EncodePng(int width, int height, int channels,
                               std::span<const uint8_t> pixels) {
    // Sizes are checked before stb reads the pixels: a 2 x 2 RGB image has a stride of 6 and must
    // bring exactly 12 bytes.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return {};
    const size_t stride = static_cast<size_t>(width) * channels;
    if (pixels.size() != stride * static_cast<size_t>(height)) return {};
    std::vector<uint8_t> out;
    // stb takes a plain function pointer, so the lambda captures nothing and gets the output
    // vector through `context`.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(
            static_cast<std::vector<uint8_t>*>(context)->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &out, width, height, channels, pixels.data(),
                                static_cast<int>(stride)))
        return {};
    return out;
}

engine::Result<void> WritePng(const std::filesystem::path& path, int width, int height,
                              int channels, std::span<const uint8_t> pixels) {
    std::vector<uint8_t> png = EncodePng(width, height, channels, pixels);
    if (png.empty())
        return engine::Result<void>::Fail("cannot encode a " + std::to_string(width) + "x" +
                                          std::to_string(height) + " image");
    std::error_code ec;
    // A bare file name has no parent and skips this step; a folder that already exists is no
    // error.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return engine::Result<void>::Fail("cannot create folder '" + path.parent_path().string() +
                                          "': " + ec.message());
    // Written beside the target and renamed, so a reader never sees half a file.
    std::filesystem::path temp = path;
    // shot.png becomes shot.png.part in the same folder, which keeps the rename within one file
    // system.
    temp += ".part";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f)
            return engine::Result<void>::Fail("cannot open '" + temp.string() +
                                              "' for writing; check the folder is writable");
        f.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
        if (!f)
            return engine::Result<void>::Fail("cannot write '" + temp.string() + "' (disk full?)");
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is copied first because the clean-up reuses `ec`.
        std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        return engine::Result<void>::Fail("cannot write '" + path.string() + "': " + why);
    }
    return engine::Result<void>::Ok();
}

}  // namespace desktop
