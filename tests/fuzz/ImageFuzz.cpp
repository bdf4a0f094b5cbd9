// PNG and JPEG pictures: the header reader and the decoders behind Image. Where both read a size, they agree.
#include "FuzzSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<engine::Image::PixelSize> header = engine::Image::readPixelSize(data, size);
    engine::RefPtr<engine::Image> image = engine::Image::create();
    if (image && image->initWithData(data, size)) {
        if (header && !(*header == engine::Image::PixelSize{image->getWidth(), image->getHeight()})) __builtin_trap();
        if (image->getDataLength() != std::size_t(image->getWidth()) * image->getHeight() * 4) __builtin_trap();
        image->getPixel(image->getWidth() - 1, image->getHeight() - 1);
    }
    fuzz::endInput();
    return 0;
}
