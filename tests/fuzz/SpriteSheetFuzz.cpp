// Sprite sheets: a property list read into frames of a texture, then a sprite made of every frame it added.
#include "FuzzSupport.h"

#include "engine/base/PropertyList.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace {
// Held for the life of the process, so each input's frames are cut from the same 64 by 64 texture.
engine::RefPtr<engine::Texture2D> sheetTexture;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    fuzz::driver();
    sheetTexture = engine::Texture2D::createWithImage(engine::Image::createBlank(64, 64, {255, 0, 0, 255}));
    fuzz::endInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    std::string path = fuzz::scratchFile("sheet.plist", data, size);
    // Once the cache has accepted the file, the same bytes are parsed again for the frame names;
    // the result and its "frames" entry are used unchecked on the strength of that acceptance.
    if (cache.addSpriteFramesWithFile(path, sheetTexture.get())) {
        auto sheet = engine::plist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& [name, frame] : sheet->find("frames")->asDict())
            if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name)) sprite->getBoundingBox();
    }
    // The cache is shared by the whole process, so frames left here would still be found by name
    // during the next input.
    cache.removeAll();
    fuzz::endInput();
    return 0;
}
