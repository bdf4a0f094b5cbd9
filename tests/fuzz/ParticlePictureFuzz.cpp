// The picture a particle file embeds, after its base64: gzip or zlib inflated within a bound, then decoded.
#include "FuzzSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/ParticleTextureData.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kBound = 1u << 20;
    std::vector<std::uint8_t> bytes(data, data + size);
    std::optional<std::vector<std::uint8_t>> picture = engine::inflateIfCompressed(bytes, kBound);
    if (picture) {
        if (picture->size() > kBound + (16u << 10)) __builtin_trap(); // the bound holds (to within one chunk)
        engine::RefPtr<engine::Image> image = engine::Image::create();
        if (image) image->initWithData(picture->data(), picture->size());
    }
    fuzz::endInput();
    return 0;
}
