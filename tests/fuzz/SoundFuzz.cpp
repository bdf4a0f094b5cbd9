// Sounds: the mixer's own reader, as the game reads an effect (decoded whole) and a music track (opened as MP3).
#include "FuzzSupport.h"

#include "engine/audio/SoundReader.h"

namespace {
engine::SoundReader* reader = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    std::string problem;
    reader = engine::SoundReader::open(problem).release();  // kept for the whole session
    if (!reader) {
        std::fprintf(stderr, "no sound reader: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (auto use : {engine::SoundReader::Use::Effect, engine::SoundReader::Use::Music}) {
        const std::string problem = reader->problemWith(data, size, use);
        if (size == 0 && problem.empty()) __builtin_trap();  // nothing is no sound
    }
    return 0;
}
