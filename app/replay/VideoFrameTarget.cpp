/*
 * Keeps a framebuffer with colour and depth renderbuffers in which pictures are drawn at a fixed
 * size, read back to memory or shown on the window. Open has to succeed before the rest is used,
 * and a GL context must be current throughout, including at destruction. The methods leave
 * framebuffer 0, the window, bound when they finish, except Bind.
 */
#include "app/replay/VideoFrameTarget.h"

#include <algorithm>

#include "app/gl/Gl.h"

namespace desktop {

VideoFrameTarget::~VideoFrameTarget() {
    // A name of 0 means it was never made, so a target that was not opened makes no GL calls here.
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (color_) gl::DeleteRenderbuffers(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
}

bool VideoFrameTarget::Open(int width, int height, std::string& error) {
    width_ = width;
    height_ = height;
    gl::GenFramebuffers(1, &fbo_);
    gl::GenRenderbuffers(1, &color_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The names made above stay in the members after a refusal; the destructor deletes them.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the driver cannot draw a " + std::to_string(width) + "x" + std::to_string(height) +
                " video frame offscreen";
        return false;
    }
    return true;
}

void VideoFrameTarget::Bind() const {
    // The viewport is left as it was, so the caller has to set it to the target's size.
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void VideoFrameTarget::Unbind() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void VideoFrameTarget::Read(unsigned char* out) const {
    // Binding for reading alone leaves the draw framebuffer untouched.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Rows are packed without padding, so `out` holds exactly width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void VideoFrameTarget::ShowOnWindow(int windowWidth, int windowHeight) const {
    // The smaller ratio keeps the whole picture visible. A 720x1280 target on a 1280x720 window
    // gets s = 0.5625, so 405x720 placed at x = 437, y = 0.
    const float s = std::min(static_cast<float>(windowWidth) / static_cast<float>(width_),
                             static_cast<float>(windowHeight) / static_cast<float>(height_));
    const int w = static_cast<int>(static_cast<float>(width_) * s);
    const int h = static_cast<int>(static_cast<float>(height_) * s);
    const int x = (windowWidth - w) / 2, y = (windowHeight - h) / 2;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // Black fills the bars the picture does not cover.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The previous bind set both reading and drawing to the window; this redirects reading alone,
    // so the blit goes from target to window.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl::BlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace desktop
