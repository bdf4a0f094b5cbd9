#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Reads sound files with the mixer the window plays them through, as it reads them there: an effect is decoded
// whole (as the mixer loads a chunk), a music track is opened as a stream. The mixer reads only while it is open:
// where none is open, the reader opens one on SDL's dummy audio driver, which plays nothing, and closes it again
// when it goes. So a run without sound meets a damaged file as a window would.
class SoundReader {
public:
    enum class Use { Effect, Music };

    // Null, with the reason in `problem`, when no mixer can be opened.
    static std::unique_ptr<SoundReader> open(std::string& problem);
    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    // "" when the mixer reads the file for that use, through the window's own calls; otherwise its reason.
    std::string problemWithFile(const std::string& fullPath, Use use) const;
    // The same for bytes in memory (music taken as MP3, the game's only kind).
    std::string problemWith(const std::uint8_t* data, std::size_t size, Use use) const;

    // A WAV whose chunk claims more bytes than the file holds: the mixer would first ask for all of them (gigabytes
    // from a damaged header). "" for anything else.
    static std::string oversizedWavChunk(const std::uint8_t* data, std::size_t size);

private:
    explicit SoundReader(bool ownsMixer) : ownsMixer_(ownsMixer) {}
    bool ownsMixer_;  // opened here, so closed here
};

} // namespace engine
