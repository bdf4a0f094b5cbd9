#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/SkylinePacker.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <optional>

namespace engine {

class Texture2D;

// One texture that pictures made while the game runs (drawn into render textures) are copied into side by side, so
// that they are drawn from one texture and share draw calls. A place is kept until the page is full; then the page
// starts over as a new texture and a new generation, and every holder of a place from an older generation copies
// its picture again. Each place has a transparent border, so sampling its edge reads nothing of its neighbours.
class PicturePage {
public:
    static constexpr int kSize = 1024;
    static constexpr int kBorder = 2;
    // Pictures larger than this either way keep a texture of their own.
    static constexpr int kLargestPicture = kSize / 2;

    struct Place {
        int x = 0, y = 0; // lower left of the picture in the page, pixels, rows bottom to top as GL counts them
        std::uint64_t generation = 0;
    };

    // `format` is the colour format of the frame buffers copied from (copies need the same format).
    explicit PicturePage(GLenum format) : format_(format) {}
    ~PicturePage();

    GLenum getFormat() const { return format_; }
    // A place for a `width` × `height` picture; nullopt for one too large or when no texture can be made.
    std::optional<Place> place(int width, int height);
    // Whether a place is still the picture's (no new generation since).
    bool holds(const Place& place) const { return texture_ && place.generation == generation_; }
    Texture2D* getTexture() const { return texture_.get(); }
    // Lets the texture go when nothing shows from it any more (the screen that made the pictures has gone).
    void releaseIfUnused();

private:
    bool startOver();

    GLenum format_;
    RefPtr<Texture2D> texture_;
    std::optional<SkylinePacker> packer_;
    std::uint64_t generation_ = 0;
};

} // namespace engine
