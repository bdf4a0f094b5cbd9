// The C++ half of the web sysroot's check: pugixml and nlohmann-json, next to the C libraries found through CMake.
#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <nlohmann/json.hpp>
#include <png.h>
#include <pugixml.hpp>
#include <zlib.h>

// Calling into each library makes the linker resolve its symbols, and the exit status is 1 at the
// first failed parse or init.
int main() {
    pugi::xml_document xml;
    if (!xml.load_string("<plist><key>frames</key></plist>")) return 1;
    // With exceptions off, bad text gives a discarded value instead of a throw, so that test must
    // come before the lookup.
    const auto json = nlohmann::json::parse(R"({"scene": "kitchen", "layers": 3})", nullptr, false);
    if (json.is_discarded() || json["layers"] != 3) return 1;

    FT_Library freetype = nullptr;
    if (FT_Init_FreeType(&freetype) != 0) return 1;
    FT_Done_FreeType(freetype);
    // Filling in the error handlers needs no decompressor, yet still pulls in libjpeg.
    jpeg_error_mgr jpeg_errors{};
    jpeg_std_error(&jpeg_errors);
    SDL_version sdl{};
    SDL_GetVersion(&sdl);

    // The document's first child is the root element, so this prints <plist>.
    std::printf("C++ check: pugixml read <%s>, nlohmann-json %d.%d.%d, SDL %d.%d.%d, SDL_mixer %d.%d, libpng %s, zlib %s\n",
                xml.first_child().name(), NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR,
                NLOHMANN_JSON_VERSION_PATCH, sdl.major, sdl.minor, sdl.patch, Mix_Linked_Version()->major,
                Mix_Linked_Version()->minor, png_get_libpng_ver(nullptr), zlibVersion());
    return 0;
}
