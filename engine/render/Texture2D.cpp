/*
 * Turns a picture source (a file, a decoded image or raw bytes) into a GL texture on demand, or
 * wraps a GL name made elsewhere. The factories record only the source and its size; the first
 * getName() with a context runs upload(), which takes its bytes from pixelsForUpload(). An atlas
 * takes the same bytes for its page and then calls setAtlasPlace(). The name is paired with the
 * context it was made in, so a texture with a source is uploaded again after a context change,
 * while failed_ ends further attempts.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"
#include "engine/render/BackgroundDecoding.h"
#include "engine/render/Image.h"
#include "engine/render/PictureDecoding.h"
#include "engine/render/PictureLoadTime.h"

#include <atomic>
#include <new>

namespace engine {

namespace {
constexpr const char* kTag = "texture";

// Works on a copy, because raw_ and image_ must keep their own bytes for getImage().
std::vector<std::uint8_t> premultiplied(const std::uint8_t* rgba, std::size_t bytes) {
    std::vector<std::uint8_t> out(rgba, rgba + bytes);
    premultiplyInPlace(out.data(), out.size());
    return out;
}
} // namespace

// The size from the header is binding: every later decoding of the file is compared with it and
// dropped when it differs.
Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    auto size = Image::readPixelSizeOfFile(fullPath);
    if (!size) {
        log::error(kTag, "not a readable PNG/JPEG picture: " + fullPath);
        return nullptr;
    }
    return createInitialised(new (std::nothrow) Texture2D(), [&](Texture2D& made) {
        made.path_ = fullPath;
        made.pixelsWide_ = size->width;
        made.pixelsHigh_ = size->height;
        return true;
    });
}

// path_ stays empty, which is how releaseFilePixels() knows that this image must be kept after
// upload.
Texture2D* Texture2D::createWithImage(Image* image) {
    if (!image || image->isEmpty()) {
        log::error(kTag, "texture from an empty picture");
        return nullptr;
    }
    return createInitialised(new (std::nothrow) Texture2D(), [&](Texture2D& made) {
        made.image_ = image;
        made.pixelsWide_ = image->getWidth();
        made.pixelsHigh_ = image->getHeight();
        return true;
    });
}

Texture2D* Texture2D::createWithData(const std::uint8_t* rgba, int pixelsWide, int pixelsHigh, bool isPremultiplied) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0) {
        log::error(kTag, "texture from raw data without pixels");
        return nullptr;
    }
    return createInitialised(new (std::nothrow) Texture2D(), [&](Texture2D& made) {
        // The cast comes first so that the product is computed in size_t, not int. A 3 x 2 picture
        // copies 3 * 2 * 4 = 24 bytes.
        made.raw_.assign(rgba, rgba + static_cast<std::size_t>(pixelsWide) * pixelsHigh * 4);
        made.pixelsWide_ = pixelsWide;
        made.pixelsHigh_ = pixelsHigh;
        made.premultiplied_ = isPremultiplied;
        made.rawPremultiplied_ = isPremultiplied;
        return true;
    });
}

// Call it with the context current in which `name` was made, since that context is recorded as the
// name's own.
Texture2D* Texture2D::createWithGLName(GLuint name, int pixelsWide, int pixelsHigh, bool isPremultiplied,
                                       bool ownsName) {
    return createInitialised(new (std::nothrow) Texture2D(), [&](Texture2D& made) {
        made.name_ = name;
        made.context_ = glcontext::current();
        made.pixelsWide_ = pixelsWide;
        made.pixelsHigh_ = pixelsHigh;
        made.premultiplied_ = isPremultiplied;
        made.ownsName_ = ownsName;
        made.wrapsGLName_ = true;
        return true;
    });
}

Texture2D::~Texture2D() { releaseGLName(); }

std::uint64_t Texture2D::nextSerial() {
    static std::atomic<std::uint64_t> serials{0};
    return ++serials;
}

// Deletes only in the context that made the name, because in another one the same number may
// belong to a different texture. The name is forgotten either way.
void Texture2D::releaseGLName() {
    if (name_ && ownsName_ && glcontext::isCurrent(context_)) glDeleteTextures(1, &name_);
    name_ = 0;
}

// A packed picture usually has no name of its own, so its page answers for it.
bool Texture2D::isUploaded() const {
    if (atlasPage_) return atlasPage_->isUploaded();
    return name_ != 0 && glcontext::isCurrent(context_);
}

// getName() clears a lost name and failed_ is then set, which keeps the answer true from then on.
bool Texture2D::outlivedItsContext() const {
    return wrapsGLName_ && context_ != 0 && (failed_ || !glcontext::isCurrent(context_));
}

GLuint Texture2D::getName() {
    if (name_ && !glcontext::isCurrent(context_)) {
        // Made in a context that is gone: the name means nothing now.
        name_ = 0;
        // A borrowed name has no picture behind it to upload again. A texture with a source goes
        // on below and is uploaded into the new context.
        if (!ownsName_) failed_ = true;
    }
    // Having no context is not a failure: failed_ stays unset and a later call tries again.
    if (name_ || failed_ || !glcontext::current()) return name_;
    // pixelsForUpload() sets failed_ and logs by itself when there is no picture, so this branch
    // is left for GL failures.
    if (!upload() && !failed_) {
        failed_ = true;
        log::error(kTag, "cannot upload " + (path_.empty() ? std::string("a generated texture") : path_));
    }
    return name_;
}

// The caller borrows the pointer. For a file, the next upload or packing drops image_, so code
// that keeps the picture needs a reference of its own.
Image* Texture2D::getImage() {
    if (!image_ && !path_.empty()) image_ = Image::createWithFile(path_);
    if (!image_ && !raw_.empty()) {
        Image* image = Image::create();
        if (image && image->initWithRawData(raw_.data(), pixelsWide_, pixelsHigh_)) image_ = image;
    }
    return image_.get();
}

// Sources are tried in order: raw bytes, the background decoding, the held image, the file. The
// result points into raw_, `storage` or the picture in `decoded`, so the caller must keep both
// arguments alive until GL has copied the bytes.
const std::uint8_t* Texture2D::pixelsForUpload(std::vector<std::uint8_t>& storage, RefPtr<Image>& decoded) {
    const std::uint8_t* source = nullptr;
    std::size_t bytes = static_cast<std::size_t>(pixelsWide_) * pixelsHigh_ * 4;
    bool mayBeTranslucent = true;
    if (!raw_.empty()) {
        source = raw_.data();
        if (!rawPremultiplied_ && premultiplied_) {
            storage = premultiplied(raw_.data(), raw_.size());
            source = storage.data();
        }
    } else if (std::optional<BackgroundDecoded> ready = takeBackgroundDecoding()) {
        // These pixels arrive premultiplied and with their opacity known, so both steps below are
        // skipped.
        storage = std::move(ready->premultiplied);
        opaque_ = ready->opaque;
        return storage.data();
    } else {
        decoded = image_;
        if (!decoded && !path_.empty()) decoded = Image::createWithFile(path_);
        // Callers size their GL calls by pixelsWide_ and pixelsHigh_; a smaller picture would be
        // read past its end.
        if (decoded && (decoded->getWidth() != pixelsWide_ || decoded->getHeight() != pixelsHigh_)) {
            log::error(kTag, "the picture changed size since its header was read: " + path_);
            decoded.reset();
        }
        if (!decoded) {
            // Reported once: the texture is not tried again.
            failed_ = true;
            log::error(kTag, "cannot upload " + (path_.empty() ? std::string("a generated texture") : path_));
            return nullptr;
        }
        source = decoded->getData();
        mayBeTranslucent = decoded->hasAlpha();
        if (mayBeTranslucent) {
            storage = premultiplied(decoded->getData(), decoded->getDataLength());
            source = storage.data();
        }
    }
    // A picture without alpha skips the scan of its pixels.
    opaque_ = !mayBeTranslucent || allOpaque(source, bytes);
    return source;
}

void Texture2D::setAtlasPlace(Texture2D* page, const Rect& pixels) {
    if (!page || page->getPixelsWide() <= 0 || page->getPixelsHigh() <= 0) return;
    const float w = static_cast<float>(page->getPixelsWide()), h = static_cast<float>(page->getPixelsHigh());
    atlasPage_ = page;
    atlasPixels_ = pixels;
    // In a 2048 x 1024 page, a picture of 256 x 128 at (512, 256) gets offsets 0.25 and 0.25 and
    // scales 0.125 and 0.125, so its right edge, u = 1, maps to 0.375.
    atlasU0_ = pixels.origin.x / w;
    atlasV0_ = pixels.origin.y / h;
    atlasUScale_ = pixels.size.width / w;
    atlasVScale_ = pixels.size.height / h;
    releaseGLName(); // the page has the pixels now; a standalone copy is made again only if someone asks for it
}

bool Texture2D::upload() {
    const pictureload::Timed timed;
    // Both locals own pixels that `source` may point to, so they must live past glTexImage2D.
    std::vector<std::uint8_t> converted;
    RefPtr<Image> decoded;
    const std::uint8_t* source = pixelsForUpload(converted, decoded);
    if (!source) return false;
    glGenTextures(1, &name_);
    if (!name_) return false;
    context_ = glcontext::current();
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide_, pixelsHigh_, 0, GL_RGBA, GL_UNSIGNED_BYTE, source);
    GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
    glcontext::setBoundTextureSampling(filter);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        log::error(kTag, "GL error " + std::to_string(error) + " uploading a texture");
        glDeleteTextures(1, &name_);
        // A zero name makes getName() mark the texture as failed instead of handing out a deleted
        // one.
        name_ = 0;
        return false;
    }
    releaseFilePixels();
    return true;
}

// Does nothing when the pixels are already held, in GL, in a page or being decoded.
void Texture2D::decodeInBackground() {
    if (path_.empty() || image_ || name_ || failed_ || atlasPage_ || background_ || !glcontext::current()) return;
    background_ = startBackgroundDecoding(path_);
}

std::optional<BackgroundDecoded> Texture2D::takeBackgroundDecoding() {
    if (!background_ || image_) return std::nullopt;
    std::optional<BackgroundDecoded> ready = takeBackgroundDecoded(*background_);
    // Cleared before the size check, so a result is used at most once, even a rejected one.
    background_.reset();
    // Anything unexpected is left to the usual path, which decodes again and says what is wrong.
    if (!ready || ready->width != pixelsWide_ || ready->height != pixelsHigh_) return std::nullopt;
    return ready;
}

void Texture2D::releaseFilePixels() {
    // A file can be decoded again when needed; a generated picture stays as the only copy.
    if (!path_.empty()) image_.reset();
}

void Texture2D::decodeAhead(const std::vector<Texture2D*>& textures) {
    std::vector<Texture2D*> waiting;
    std::vector<std::string> paths;
    for (Texture2D* texture : textures) {
        if (!texture || texture->image_ || texture->path_.empty() || texture->failed_ || texture->name_ ||
            texture->atlasPage_ || texture->background_)
            continue;
        // Both lists grow together, so decoded[i] below belongs to waiting[i].
        waiting.push_back(texture);
        paths.push_back(texture->path_);
    }
    if (waiting.size() < 2) return; // one picture is decoded where it is needed, as before
    std::vector<std::optional<codecs::Decoded>> decoded = decodeFiles(paths);
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        // Anything unexpected is left to the usual path, which tries again and says what is wrong.
        if (!decoded[i] || decoded[i]->width != waiting[i]->pixelsWide_ ||
            decoded[i]->height != waiting[i]->pixelsHigh_)
            continue;
        waiting[i]->image_ = Image::createWithDecoded(std::move(*decoded[i]));
    }
}

void Texture2D::setAntiAlias(bool linear) {
    linear_ = linear;
    // Must come before isUploaded(), which would otherwise answer for the page. A picture taken
    // out of its page has no name, so upload() applies the filter later.
    if (!linear) clearAtlasPlace(); // pages filter linearly
    if (!isUploaded()) return;
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

} // namespace engine
