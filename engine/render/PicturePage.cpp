#include "engine/render/PicturePage.h"

#include "engine/platform/GLContext.h"
#include "engine/render/Texture2D.h"

#include <vector>

namespace engine {

PicturePage::~PicturePage() = default;

bool PicturePage::startOver() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Transparent from the start: the borders between places are never written.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format_), kSize, kSize, 0, format_, GL_UNSIGNED_BYTE,
                 clear.data());
    glcontext::setBoundTextureSampling(GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    texture_ = Texture2D::createWithGLName(name, kSize, kSize, true, true);
    packer_.emplace(kSize, kSize);
    ++generation_;
    return texture_ != nullptr;
}

void PicturePage::releaseIfUnused() {
    if (!texture_ || texture_->getReferenceCount() > 1) return;
    texture_.reset();
    packer_.reset();
    ++generation_; // no place of the old texture holds
}

std::optional<PicturePage::Place> PicturePage::place(int width, int height) {
    if (width <= 0 || height <= 0 || width > kLargestPicture || height > kLargestPicture) return std::nullopt;
    if (!texture_ && !startOver()) return std::nullopt;
    std::optional<SkylinePacker::Place> spot = packer_->insert(width + 2 * kBorder, height + 2 * kBorder);
    if (!spot) {
        if (!startOver()) return std::nullopt;
        spot = packer_->insert(width + 2 * kBorder, height + 2 * kBorder);
        if (!spot) return std::nullopt;
    }
    // The packer counts rows from the top; it does not matter which way, as long as the place is the same.
    return Place{spot->x + kBorder, spot->y + kBorder, generation_};
}

} // namespace engine
