#include "engine/audio/SoundReader.h"

#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// The window's mixer format, so an effect is converted as it is there. A short buffer: closing the dummy device
// waits for one buffer's time.
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kBufferSamples = 256;

bool mixerIsOpen() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}
} // namespace

std::unique_ptr<SoundReader> SoundReader::open(std::string& problem) {
    if (mixerIsOpen()) return std::unique_ptr<SoundReader>(new SoundReader(false));  // the window's own mixer
    // The dummy driver for this start only: a later window opens the real device as it always does.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (started != 0) {
        problem = std::string("no audio driver to read sounds with: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kBufferSamples) != 0) {
        problem = std::string("no mixer to read sounds with: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SoundReader>(new SoundReader(true));
}

SoundReader::~SoundReader() {
    if (!ownsMixer_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SoundReader::oversizedWavChunk(const std::uint8_t* data, std::size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return {};
    auto read32 = [&](std::size_t at) {
        return std::uint64_t(data[at]) | std::uint64_t(data[at + 1]) << 8 | std::uint64_t(data[at + 2]) << 16 |
               std::uint64_t(data[at + 3]) << 24;
    };
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint64_t length = read32(at + 4);
        if (length > size - at - 8)
            return "the WAV's \"" + std::string(reinterpret_cast<const char*>(data + at), 4) + "\" chunk claims " +
                   std::to_string(length) + " bytes, the file holds " + std::to_string(size - at - 8);
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    return {};
}

std::string SoundReader::problemWith(const std::uint8_t* data, std::size_t size, Use use) const {
    if (size == 0) return "the file is empty";
    if (use == Use::Effect)  // a whole effect is read at once; music streams
        if (std::string oversized = oversizedWavChunk(data, size); !oversized.empty()) return oversized;
    SDL_RWops* bytes = SDL_RWFromConstMem(data, static_cast<int>(std::min<std::size_t>(size, SDL_MAX_SINT32)));
    if (!bytes) return SDL_GetError();
    // The bytes are closed here, after the mixer is done: on some refusals it does not close what it was handed.
    std::string problem;
    if (use == Use::Effect) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(bytes, 0);
        if (chunk) Mix_FreeChunk(chunk);
        else problem = Mix_GetError();
    } else {
        // The game's music is MP3, which the mixer takes from the file's name.
        Mix_Music* music = Mix_LoadMUSType_RW(bytes, MUS_MP3, 0);
        if (music) Mix_FreeMusic(music);
        else problem = Mix_GetError();
    }
    SDL_RWclose(bytes);
    return problem;
}

// The window's calls: an effect through Mix_LoadWAV, music through Mix_LoadMUS (which goes by the file's name).
std::string SoundReader::problemWithFile(const std::string& fullPath, Use use) const {
    auto bytes = FileUtils::readFile(fullPath);
    if (!bytes) return "no such file";
    if (use == Use::Effect)
        if (std::string oversized = oversizedWavChunk(bytes->data(), bytes->size()); !oversized.empty())
            return oversized;
    if (use == Use::Effect) {
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) return Mix_GetError();
        Mix_FreeChunk(chunk);
    } else {
        Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
        if (!music) return Mix_GetError();
        Mix_FreeMusic(music);
    }
    return {};
}

} // namespace engine
