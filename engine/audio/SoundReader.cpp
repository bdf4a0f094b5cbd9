#include "engine/audio/SoundReader.h"

#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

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

std::string SoundReader::problemWith(const std::uint8_t* data, std::size_t size, Use use) const {
    if (size == 0) return "the file is empty";
    SDL_RWops* bytes = SDL_RWFromConstMem(data, static_cast<int>(std::min<std::size_t>(size, SDL_MAX_SINT32)));
    if (!bytes) return SDL_GetError();
    if (use == Use::Effect) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(bytes, 1);
        if (!chunk) return Mix_GetError();
        Mix_FreeChunk(chunk);
    } else {
        // The game's music is MP3, which the mixer takes from the file's name.
        Mix_Music* music = Mix_LoadMUSType_RW(bytes, MUS_MP3, 1);
        if (!music) return Mix_GetError();
        Mix_FreeMusic(music);
    }
    return {};
}

// The window's calls: an effect through Mix_LoadWAV, music through Mix_LoadMUS (which goes by the file's name).
std::string SoundReader::problemWithFile(const std::string& fullPath, Use use) const {
    if (!FileUtils::fileExistsAt(fullPath)) return "no such file";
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
