// Particle files: the fields read into a configuration, the picture by name or embedded (base64, usually gzip), and
// a few steps of the emitter the configuration drives.
#include "FuzzSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    fuzz::driver();
    // The picture the seeds name, beside the file as the reader looks for it first.
    engine::Image::createBlank(4, 4, {255, 255, 255, 255})->saveToFile(fuzz::scratchFolder() + "dot.png");
    fuzz::endInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzz::scratchFile("effect.plist", data, size);
    {
        engine::RefPtr<engine::ParticleSystem> system = engine::ParticleSystem::create(path);
        if (system) {
            system->onEnter();
            for (int frame = 0; frame < 4; ++frame) system->update(0.25f);
            system->onExit();
        }
    }
    engine::TextureCache::getInstance().removeAllTextures();
    fuzz::endInput();
    return 0;
}
