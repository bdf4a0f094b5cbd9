#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/SkylinePacker.h"
#include "engine/render/Texture2D.h"

#include <cstddef>
#include <vector>

namespace engine {

// Packs small pictures into shared textures ("pages"), so that sprites showing different pictures still draw in one
// call. A packed Texture2D keeps its name, size and path; only the renderer sees the page (it maps the picture's
// texture coordinates into it). Each picture gets `extrusion` pixels of its own edge repeated around it, so linear
// sampling at its border reads the same texels as clamping would on a texture of its own.
//
// Big pictures and those that cannot share a page (nearest filtering, raw bytes, render targets) stay on their own.
// When a picture fits no page, everything is packed again from the start into fresh pages, which also gives back the
// room of pictures that were dropped since; the old pages go when the last command drawing with them has run.
// Needs the GL context current.
class TextureAtlas {
public:
    struct Options {
        int pageSize = 2048;     // clamped to the GL maximum
        int maxPictureSide = 512; // larger pictures stay on their own
        int extrusion = 2;       // edge pixels repeated around each picture
    };

    TextureAtlas() : TextureAtlas(Options{}) {}
    explicit TextureAtlas(const Options& options);

    // Packs those of `textures` that may share a page and are not packed yet. Returns how many it packed.
    std::size_t pack(const std::vector<Texture2D*>& textures);
    bool fits(const Texture2D& texture) const;
    std::size_t pageCount() const { return pages_.size(); }
    const Options& options() const { return options_; }
    // Pages no texture is packed into any more.
    void dropUnusedPages();

private:
    struct Page {
        RefPtr<Texture2D> texture;
        SkylinePacker packer;
    };
    bool place(Texture2D& texture, Page& page);
    Page* newPage();

    Options options_;
    std::vector<Page> pages_;
};

} // namespace engine
