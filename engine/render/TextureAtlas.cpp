#include "engine/render/TextureAtlas.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/PictureLoadTime.h"

#include <algorithm>

namespace engine {

namespace {
constexpr const char* kTag = "atlas";
constexpr std::size_t kDecodedTogether = 16;
// Page sides are rounded up to this, which leaves a little room for pictures that come later.
constexpr int kPageStep = 64;

int roundedUp(int side, int limit) { return std::min(limit, (side + kPageStep - 1) / kPageStep * kPageStep); }

// The picture with `e` pixels of its own edge repeated on every side.
std::vector<std::uint8_t> extruded(const std::uint8_t* rgba, int w, int h, int e) {
    const int W = w + 2 * e, H = h + 2 * e;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(W) * H * 4);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* from = rgba + static_cast<std::size_t>(std::clamp(y - e, 0, h - 1)) * w * 4;
        std::uint8_t* to = out.data() + static_cast<std::size_t>(y) * W * 4;
        for (int x = 0; x < e; ++x) std::copy_n(from, 4, to + x * 4);
        std::copy_n(from, static_cast<std::size_t>(w) * 4, to + e * 4);
        for (int x = e + w; x < W; ++x) std::copy_n(from + (w - 1) * 4, 4, to + x * 4);
    }
    return out;
}

bool tallerFirst(const Texture2D* a, const Texture2D* b) {
    if (a->getPixelsHigh() != b->getPixelsHigh()) return a->getPixelsHigh() > b->getPixelsHigh();
    if (a->getPixelsWide() != b->getPixelsWide()) return a->getPixelsWide() > b->getPixelsWide();
    return a->getPath() < b->getPath(); // the same layout on every run
}
} // namespace

TextureAtlas::TextureAtlas(const Options& options) : options_(options) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest > 0) options_.pageSize = std::min(options_.pageSize, static_cast<int>(largest));
    options_.extrusion = std::max(options_.extrusion, 1);
}

bool TextureAtlas::fits(const Texture2D& texture) const {
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    return texture.isPackable() && w > 0 && h > 0 && w <= options_.maxPictureSide && h <= options_.maxPictureSide &&
           static_cast<long long>(w) * h <= options_.maxPictureArea &&
           w + 2 * options_.extrusion <= options_.pageSize && h + 2 * options_.extrusion <= options_.pageSize;
}

void TextureAtlas::dropUnusedPages() {
    std::erase_if(pages_, [](const Page& page) { return page.texture->getReferenceCount() == 1; });
}

std::size_t TextureAtlas::pageBytes() const { return static_cast<std::size_t>(pageArea()) * 4; }

double TextureAtlas::pageArea() const {
    double area = 0;
    for (const Page& page : pages_) area += static_cast<double>(page.packer.width()) * page.packer.height();
    return area;
}

double TextureAtlas::packedArea() const {
    double area = 0;
    for (const Page& page : pages_) area += static_cast<double>(page.packer.usedArea());
    return area;
}

int TextureAtlas::reach(SkylinePacker trial, const std::vector<Texture2D*>& waiting, std::size_t first) const {
    const int e = options_.extrusion;
    trial.growTo(options_.pageSize);
    int bottom = -1;
    for (std::size_t i = first; i < waiting.size(); ++i) {
        auto spot = trial.insert(waiting[i]->getPixelsWide() + 2 * e, waiting[i]->getPixelsHigh() + 2 * e);
        if (!spot && i == first) return -1;
        if (spot) bottom = std::max(bottom, spot->y + spot->height);
    }
    return bottom;
}

// The packer places each picture at its lowest top edge, then leftmost. A page cut below what a trial at full height
// reaches rules out only places the trial did not take, so the pictures go where the trial put them.
TextureAtlas::Page* TextureAtlas::pageFor(const std::vector<Texture2D*>& waiting, std::size_t first) {
    const int size = options_.pageSize;
    const int bottom = reach(SkylinePacker(size, 0), waiting, first);
    if (bottom <= 0) return nullptr;
    Page page = makePage(roundedUp(bottom, size));
    if (!page.texture) return nullptr;
    pages_.push_back(std::move(page));
    return &pages_.back();
}

TextureAtlas::Page TextureAtlas::makePage(int height) const {
    const int width = options_.pageSize;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) return {};
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glcontext::setBoundTextureSampling(GL_LINEAR);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        log::error(kTag, "GL error " + std::to_string(error) + " making an atlas page; pictures stay on their own");
        glDeleteTextures(1, &name);
        return {};
    }
    Texture2D* texture = Texture2D::createWithGLName(name, width, height, true, true);
    if (!texture) return {};
    return {texture, SkylinePacker(width, height)};
}

bool TextureAtlas::place(Texture2D& texture, Page& page) {
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh(), e = options_.extrusion;
    auto spot = page.packer.insert(w + 2 * e, h + 2 * e);
    if (!spot) return false;
    std::vector<std::uint8_t> converted;
    RefPtr<Image> decoded;
    const std::uint8_t* pixels = texture.pixelsForUpload(converted, decoded);
    if (!pixels) return true; // unreadable: it fails on its own later, with a log line; the room is lost
    std::vector<std::uint8_t> cell = extruded(pixels, w, h, e);
    glBindTexture(GL_TEXTURE_2D, page.texture->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, spot->x, spot->y, spot->width, spot->height, GL_RGBA, GL_UNSIGNED_BYTE,
                    cell.data());
    texture.setAtlasPlace(page.texture.get(), {static_cast<float>(spot->x + e), static_cast<float>(spot->y + e),
                                               static_cast<float>(w), static_cast<float>(h)});
    texture.releaseFilePixels();
    return true;
}

std::size_t TextureAtlas::pack(const std::vector<Texture2D*>& textures) {
    const pictureload::Timed timed;
    dropUnusedPages();
    auto ours = [this](const Texture2D* page) {
        return std::any_of(pages_.begin(), pages_.end(), [page](const Page& p) { return p.texture.get() == page; });
    };
    std::vector<Texture2D*> waiting, packable;
    const int e = options_.extrusion;
    double liveArea = 0; // of the cells in pages, edges included, so that a page just packed counts as full

    for (Texture2D* texture : textures) {
        if (!texture || !fits(*texture)) continue;
        packable.push_back(texture);
        if (texture->getAtlasPage() && ours(texture->getAtlasPage()))
            liveArea += static_cast<double>(texture->getPixelsWide() + 2 * e) * (texture->getPixelsHigh() + 2 * e);
        else waiting.push_back(texture);
    }
    auto startAfresh = [&] {
        for (Texture2D* texture : packable) texture->clearAtlasPlace();
        pages_.clear();
        waiting = packable;
    };
    // Pictures left over from earlier screens' pages would keep every page alive (up to 16 MB each) long after most
    // of their pictures went: when at most half of what was packed is still in use, it is packed afresh.
    if (pages_.size() > 1 && liveArea <= 0.5 * packedArea()) startAfresh();
    if (waiting.empty()) return 0;
    std::sort(waiting.begin(), waiting.end(), tallerFirst);

    // Files are decoded a few at a time on several threads, before their turn comes; a few, so that a repacking
    // does not hold every picture of the game decoded at once.
    std::size_t decodedUpTo = 0;
    auto decodeFrom = [&](std::size_t first) {
        if (first < decodedUpTo) return;
        decodedUpTo = std::min(waiting.size(), first + kDecodedTogether);
        Texture2D::decodeAhead({waiting.begin() + static_cast<std::ptrdiff_t>(first),
                                waiting.begin() + static_cast<std::ptrdiff_t>(decodedUpTo)});
    };
    auto placeAnywhere = [&](std::size_t index) {
        decodeFrom(index);
        for (Page& page : pages_)
            if (place(*waiting[index], page)) return true;
        return false;
    };
    std::size_t packed = 0, i = 0;
    for (; i < waiting.size() && placeAnywhere(i); ++i) ++packed;
    if (i == waiting.size()) return packed;

    // Something does not fit. When at most half of what was packed is still in use, start again from empty pages
    // (the room of dropped pictures comes back); otherwise a page is added for the rest.
    if (liveArea <= 0.5 * packedArea()) {
        startAfresh();
        std::sort(waiting.begin(), waiting.end(), tallerFirst);
        decodedUpTo = 0;
        packed = 0;
        i = 0;
    }
    for (; i < waiting.size(); ++i) {
        if (placeAnywhere(i)) {
            ++packed;
            continue;
        }
        Page* page = pageFor(waiting, i);
        if (!page) break; // logged; the rest draw on their own
        if (place(*waiting[i], *page)) ++packed;
    }
    return packed;
}

} // namespace engine
