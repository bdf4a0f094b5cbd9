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
// A page is made once, as tall as the pictures waiting for it reach (rounded up), so a screen with a few small
// pictures does not hold a whole page of empty texture memory; pictures that come later take the room left or a
// page of their own. A page never grows: growing held it twice (the copy and the page) while it was copied.
// Needs the GL context current.
class TextureAtlas {
public:
    struct Options {
        int pageSize = 2048; // the largest page side, clamped to the GL maximum
        // Larger pictures stay on their own: a long strip (a shelf, a title) shares a page, a backdrop does not.
        int maxPictureSide = 1024;
        int maxPictureArea = 512 * 512;
        int extrusion = 2; // edge pixels repeated around each picture
    };

    TextureAtlas() : TextureAtlas(Options{}) {}
    explicit TextureAtlas(const Options& options);

    // Packs those of `textures` that may share a page and are not packed yet. Returns how many it packed.
    std::size_t pack(const std::vector<Texture2D*>& textures);
    bool fits(const Texture2D& texture) const;
    std::size_t pageCount() const { return pages_.size(); }
    // The bytes of all pages' pixels.
    std::size_t pageBytes() const;
    const Options& options() const { return options_; }
    // Pages no texture is packed into any more.
    void dropUnusedPages();

private:
    struct Page {
        RefPtr<Texture2D> texture;
        SkylinePacker packer{0, 0};
    };
    bool place(Texture2D& texture, Page& page);
    // A new page with room for waiting[first], as tall as the pictures from `first` on reach when packed into it.
    // Null when no page can be made.
    Page* pageFor(const std::vector<Texture2D*>& waiting, std::size_t first);
    // How far down the pictures from `first` on reach when added to `trial` at full height; -1 when the first does
    // not fit.
    int reach(SkylinePacker trial, const std::vector<Texture2D*>& waiting, std::size_t first) const;
    Page makePage(int height) const;
    double pageArea() const;
    double packedArea() const; // of the cells placed in the pages, dropped pictures' included

    Options options_;
    std::vector<Page> pages_;
};

} // namespace engine
