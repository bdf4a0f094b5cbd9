/* Links every C library of the web sysroot into one program and prints their versions under node: the last step of
 * tools/web/build-sysroot.sh. SDL is started with no subsystem, since node has no screen nor sound. */
#include <stdio.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(0) != 0) {
        fprintf(stderr, "SDL_Init(0) failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* mixer = Mix_Linked_Version();
    /* The game's sounds are MP3: the mixer must have its built-in decoder. */
    const int mp3 = (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;

    struct jpeg_error_mgr jpeg_errors;
    struct jpeg_decompress_struct jpeg;
    jpeg.err = jpeg_std_error(&jpeg_errors);
    jpeg_create_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);

    FT_Library freetype;
    if (FT_Init_FreeType(&freetype) != 0) {
        fprintf(stderr, "FT_Init_FreeType failed\n");
        return 1;
    }
    FT_Int ft_major = 0, ft_minor = 0, ft_patch = 0;
    FT_Library_Version(freetype, &ft_major, &ft_minor, &ft_patch);
    FT_Done_FreeType(freetype);

    const png_uint_32 png = png_access_version_number();
    printf("SDL %d.%d.%d, SDL_mixer %d.%d.%d (MP3 %s), libpng %u.%u.%u, zlib %s, libjpeg %d, FreeType %d.%d.%d\n",
           sdl.major, sdl.minor, sdl.patch, mixer->major, mixer->minor, mixer->patch, mp3 ? "yes" : "no",
           (unsigned)(png / 10000), (unsigned)(png / 100 % 100), (unsigned)(png % 100), zlibVersion(), JPEG_LIB_VERSION,
           ft_major, ft_minor, ft_patch);
    Mix_Quit();
    SDL_Quit();
    return mp3 ? 0 : 1;
}
