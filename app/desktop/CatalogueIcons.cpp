/*
 * Draws sandbox catalogue entries offscreen and hands them out as textures on request. Find only
 * looks up and queues names, without any GL call, so it can be used in the middle of drawing the
 * interface. MakePending later takes names off the queue, and Make draws each one, after which the
 * name sits in either icons_ or failed_. MakePending and the destructor need the GL context to be
 * current.
 */
#include "app/desktop/CatalogueIcons.h"

#include <algorithm>
#include <cmath>

#include "app/gl/Gl.h"
#include "app/gl/SceneRenderer.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/sandbox/SandboxCatalogue.h"

namespace desktop {

namespace {

// Icons are drawn far above the world: the live particles the 3D pass adds stay out of them.
constexpr float kAway = 2000;
// Failed attempts count too, so seven queued names take three calls: 3, 3 and 1.
constexpr size_t kPerFrame = 3;

}  // namespace

CatalogueIcons::~CatalogueIcons() {
    for (auto& [name, t] : icons_)
        if (t.id) glDeleteTextures(1, &t.id);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    if (colour_) gl::DeleteRenderbuffers(1, &colour_);
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (copyFbo_) gl::DeleteFramebuffers(1, &copyFbo_);
}

const TextCache::Texture* CatalogueIcons::Find(std::string_view sprite) {
    if (sprite.substr(0, Sandbox::kIconSpritePrefix.size()) != Sandbox::kIconSpritePrefix)
        return nullptr;
    // Asked for every tile of every frame: the key's buffer is reused, nothing is allocated.
    key_.assign(sprite.substr(Sandbox::kIconSpritePrefix.size()));
    // The returned pointer stays good while further icons are added, since unordered_map does not
    // move its elements.
    if (auto it = icons_.find(key_); it != icons_.end()) return &it->second;
    // A name waits in the queue only once however many frames ask for it, and one that failed is
    // not tried again.
    if (std::find(pending_.begin(), pending_.end(), key_) == pending_.end() &&
        std::find(failed_.begin(), failed_.end(), key_) == failed_.end())
        pending_.push_back(key_);
    return &none_;  // nothing drawn meanwhile
}

void CatalogueIcons::MakePending(SceneRenderer& renderer, engine::Engine& engine) {
    if (pending_.empty()) return;
    GLint framebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    size_t made = 0;
    while (!pending_.empty() && made < kPerFrame) {
        // Copied, because the erase below destroys the queue's own string.
        const std::string entry = pending_.front();
        pending_.erase(pending_.begin());
        TextCache::Texture t;
        if (Make(renderer, engine, entry, t))
            icons_[entry] = t;
        else
            failed_.push_back(entry);  // the tile keeps its letter
        ++made;
    }
    // Make leaves the read and draw bindings on different framebuffers; GL_FRAMEBUFFER sets both
    // to the saved draw framebuffer.
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

bool CatalogueIcons::Make(SceneRenderer& renderer, engine::Engine& engine, const std::string& id,
                          TextCache::Texture& out) {
    // Built for the first icon and then kept for later ones.
    if (catalogue_.empty()) catalogue_ = Sandbox::BuildCatalogue(engine.Assets());
    const SandboxEntry* entry = Sandbox::FindEntry(catalogue_, id);
    engine::SceneObject* prefab = entry ? engine::Resources::LoadPrefab(entry->prefab) : nullptr;
    if (!prefab) return false;
    CollectObjectDraws(*prefab, draws_);
    if (draws_.items.empty()) return false;
    // Framed on the centres of its parts, from the front and a little above, far enough off
    // that its widest span fills about two thirds of the picture.
    engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // The longest column of any model matrix, which is the largest scale of a part. The box around
    // the centres leaves out the parts' own size, so this is added to the span.
    float part = 0;
    for (DrawItem& item : draws_.items) {
        const engine::Vec3 c{item.model.At(0, 3), item.model.At(1, 3), item.model.At(2, 3)};
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        for (int col = 0; col < 3; ++col)
            part = std::max(part, engine::Vec3{item.model.At(0, col), item.model.At(1, col),
                                               item.model.At(2, col)}
                                      .Length());
        // Lifted after its centre was measured, so centre below adds kAway as well.
        item.model.At(1, 3) += kAway;
        item.castShadows = false;
    }
    draws_.contactShadowsWanted = false;
    const engine::Vec3 centre = (lo + hi) * 0.5f + engine::Vec3{0, kAway, 0};
    // A lone part scaled 1 x 2 x 1 has no spread between centres, so 0.2 + 2 = 2.2.
    const float span = std::max((hi - lo).Length(), 0.2f) + part;
    ViewSetup view;
    view.fieldOfView = 30;
    const engine::Vec3 from = engine::Vec3{0.55f, 0.45f, 1}.Normalized();
    // The 15 is half of fieldOfView and must change with it. For a span of 2.2: 1.1 / 0.268 * 1.05
    // = about 4.3.
    const float distance = span * 0.5f / std::tan(15 * 3.14159265f / 180) * 1.05f;
    view.position = centre + from * distance;
    view.rotation = engine::Quat::LookRotation(-from, engine::Vec3::Up());
    // With distance 4.3 and span 2.2 the subtraction gives -0.1, so the near plane is held at
    // 0.01.
    view.nearPlane = std::max(0.01f, distance - span * 2);
    view.farPlane = distance + span * 2 + 10;

    // The four GL objects are made together once and reused, so testing one is enough.
    if (!fbo_) {
        gl::GenFramebuffers(1, &fbo_);
        gl::GenFramebuffers(1, &copyFbo_);
        gl::GenRenderbuffers(1, &colour_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, colour_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        gl::GenRenderbuffers(1, &depth_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    out.width = out.height = kSize;
    glGenTextures(1, &out.id);
    glBindTexture(GL_TEXTURE_2D, out.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // copyFbo_ is pointed at each new texture in turn.
    gl::BindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out.id, 0);
    const bool copyComplete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (!copyComplete || gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Warning("sandbox icons: no offscreen target; the tiles keep their letters");
        glDeleteTextures(1, &out.id);
        out.id = 0;
        return false;
    }
    glViewport(0, 0, kSize, kSize);
    renderer.Render(kSize, kSize, view, LightSetup{}, draws_);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
    // The swapped target rows turn the picture over: source row 0, the bottom one in GL, lands in
    // row 127.
    gl::BlitFramebuffer(0, 0, kSize, kSize, 0, kSize, kSize, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}

}  // namespace desktop
