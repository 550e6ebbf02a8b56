// desktop::VideoExport for the browser: there is no FFmpeg here; the page writes replay videos
// itself (web/ReplayVideo.cpp, with the browser's encoders). Every step of this one says so.
// Replaces app/replay/VideoExport.cpp in the web build.
#include "app/replay/VideoExport.h"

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
engine::Result<void> VideoExport::AddAudio(const float*, int) {
    return kUnavailable;
}
engine::Result<void> VideoExport::Close() {
    return kUnavailable;
}

}  // namespace desktop
