#pragma once
// The sandbox catalogue's tile pictures: each entry's template drawn once by the 3D pass into a
// small texture, kept for the run. The interface asks for a tile's sprite while it draws; an
// icon not made yet is made before the next frame's 3D pass (a few a frame), and the tile shows
// its letter until then.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/gl/SceneDraws.h"
#include "app/gl/TextCache.h"
#include "game/sandbox/SandboxCatalogue.h"

namespace engine {
class Engine;
}

namespace desktop {

class SceneRenderer;

class CatalogueIcons {
public:
    static constexpr int kSize = 128;

    CatalogueIcons() = default;
    ~CatalogueIcons();
    CatalogueIcons(const CatalogueIcons&) = delete;
    CatalogueIcons& operator=(const CatalogueIcons&) = delete;

    /// The picture of a "sandbox-icon:ENTRY" sprite; an empty one (nothing drawn) while it is
    /// not made yet (it is made soon) or cannot be; null for every other sprite.
    const TextCache::Texture* Find(std::string_view sprite);
    /// Makes the icons asked for since the last call (at most a few), into textures of their
    /// own; the framebuffer and viewport are put back as they were.
    void MakePending(SceneRenderer& renderer, engine::Engine& engine);

private:
    bool Make(SceneRenderer& renderer, engine::Engine& engine, const std::string& entry,
              TextCache::Texture& out);

    std::unordered_map<std::string, TextCache::Texture> icons_;
    std::vector<std::string> pending_;
    std::vector<std::string> failed_;
    TextCache::Texture none_;
    std::string key_;
    std::vector<SandboxEntry> catalogue_;
    FrameDraws draws_;
    // Drawn into colour_ and depth_ (fbo_), then copied upside down into the icon's texture
    // (copyFbo_), whose rows then run top down as the interface reads them.
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0, copyFbo_ = 0;
};

}  // namespace desktop
