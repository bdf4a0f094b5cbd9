#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/BackgroundDecoding.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Image;

// A picture the renderer can draw. Its size is known at once (for a file, read from the header only); the pixels are
// decoded and uploaded to GL lazily, the first time `getName()` is asked for, which only drawing does. Without a GL
// context (the null view) a texture therefore never decodes nor touches GL.
//
// Decoded pictures are premultiplied by alpha on upload, so `hasPremultipliedAlpha()` is true for every texture made
// from a file or an Image (opaque pictures are unchanged by it). Content size is the pixel size: resources are made
// for the design resolution.
class Texture2D : public Ref {
public:
    // A texture for a picture file at a full path; null and a log line when the header cannot be read. Autoreleased.
    static Texture2D* createWithFile(const std::string& fullPath);
    // A texture of an already decoded picture (generated pictures, screenshots). The image is kept until upload.
    static Texture2D* createWithImage(Image* image);
    // Raw RGBA8 rows, top row first. `premultiplied` says whether the bytes already are.
    static Texture2D* createWithData(const std::uint8_t* rgba, int pixelsWide, int pixelsHigh, bool premultiplied);
    // Wraps a GL texture made elsewhere (render targets). The texture deletes it when `ownsName`.
    static Texture2D* createWithGLName(GLuint name, int pixelsWide, int pixelsHigh, bool premultiplied, bool ownsName);

    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSize() const { return {float(pixelsWide_), float(pixelsHigh_)}; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // Whether it wraps a GL texture made elsewhere, whose pixels may change as it is drawn into (render targets).
    // Every other texture keeps the picture it was made with.
    bool isDrawnInto() const { return wrapsGLName_; }
    // Whether it wraps a GL texture of a context that is gone: its name means nothing now, nor ever again.
    bool outlivedItsContext() const;
    // Different for every texture the process makes, even one made where a freed one lay.
    std::uint64_t getSerial() const { return serial_; }

    // The GL texture, decoding and uploading on first use; 0 when there is no GL context or the pixels cannot be
    // decoded (logged once).
    GLuint getName();
    // Whether the pixels are in GL now.
    bool isUploaded() const;
    // Linear filtering (the default) or nearest (pixel art, exact test pictures).
    void setAntiAlias(bool linear);
    bool isAntiAlias() const { return linear_; }

    // The decoded pixels, straight alpha, for code that reads a picture (hit tests on transparent parts).
    // Null when the texture has no picture source (GL-only textures) or decoding fails.
    Image* getImage();

    // Whether every pixel is known to be fully opaque; known once the pixels were read for upload (false before).
    bool isOpaque() const { return opaque_; }

    // --- packing into an atlas (TextureAtlas) ----------------------------------------------------------------
    // The picture may share a bigger texture: it filters linearly and comes from a file or a decoded picture
    // (not raw bytes nor a GL texture made elsewhere).
    bool isPackable() const { return (!path_.empty() || image_) && linear_ && !failed_ && ownsName_; }
    // The page this picture is packed into, or null when it draws as a texture of its own.
    Texture2D* getAtlasPage() const { return atlasPage_.get(); }
    // Texture coordinates of this picture (0..1) to those of its page.
    float atlasU(float u) const { return atlasU0_ + u * atlasUScale_; }
    float atlasV(float v) const { return atlasV0_ + v * atlasVScale_; }
    // `pixels`: where the picture is in the page, in pixels, origin top left. Releases its own GL texture.
    void setAtlasPlace(Texture2D* page, const Rect& pixels);
    const Rect& getAtlasPixels() const { return atlasPixels_; }
    void clearAtlasPlace() { atlasPage_.reset(); }
    // Decodes the files of those `textures` that wait for their first upload, on several threads; each keeps its
    // picture until its pixels go to GL.
    static void decodeAhead(const std::vector<Texture2D*>& textures);
    // Starts decoding the file on the background threads (BackgroundDecoding.h), so that its pixels are ready when
    // it is first drawn. Only with a GL context: without one a texture never decodes.
    void decodeInBackground();
    // Called once a picture's pixels went to GL: a file's picture is let go (decoded again if someone asks for it).
    void releaseFilePixels();
    // The bytes that go to GL (premultiplied when the texture is), top row first, and whether they are all opaque.
    // Null when there is no picture to read (logged). `storage` holds them when they had to be converted.
    const std::uint8_t* pixelsForUpload(std::vector<std::uint8_t>& storage, RefPtr<Image>& decoded);

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    static std::uint64_t nextSerial();
    bool upload();
    void releaseGLName();
    // The background decoding's pixels, waited for when still being decoded; empty when none was started.
    std::optional<BackgroundDecoded> takeBackgroundDecoding();

    std::string path_;
    RefPtr<Image> image_;                            // decoded pixels waiting for upload (or kept for getImage)
    std::shared_ptr<BackgroundDecoding> background_; // the file being decoded ahead, until its pixels are taken
    std::vector<std::uint8_t> raw_;                  // createWithData pixels waiting for upload
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    bool premultiplied_ = true;
    bool rawPremultiplied_ = true;
    bool linear_ = true;
    bool failed_ = false;
    bool ownsName_ = true;
    bool opaque_ = false;
    bool wrapsGLName_ = false;
    GLuint name_ = 0;
    std::uint64_t serial_ = nextSerial();
    RefPtr<Texture2D> atlasPage_;
    float atlasU0_ = 0, atlasV0_ = 0, atlasUScale_ = 1, atlasVScale_ = 1;
    Rect atlasPixels_;
    std::uint64_t context_ = 0;
};

} // namespace engine
