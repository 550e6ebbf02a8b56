// desktop::VideoExport for the browser: there is no FFmpeg here, so a replay cannot be written
// as a video; every step says so and the replay screen shows that message. Replaces
// app/replay/VideoExport.cpp in the web build.
#include "app/replay/VideoExport.h"

#include "app/gl/Gl.h"

namespace desktop {

namespace {
const engine::Result<void> kUnavailable =
    engine::Result<void>::Fail("video export is not available in the browser");
}  // namespace

struct VideoExport::Impl {};

VideoExport::VideoExport() = default;
VideoExport::~VideoExport() = default;

engine::Result<void> VideoExport::Open(const std::filesystem::path&, int, int, VideoSettings) {
    return kUnavailable;
}
engine::Result<void> VideoExport::Add(const unsigned char*) {
    return kUnavailable;
}
engine::Result<void> VideoExport::Close() {
    return kUnavailable;
}

void ReadWindowPixels(int width, int height, unsigned char* out) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

}  // namespace desktop
