// The peer benchmark through SDL_Renderer: one SDL_RenderCopy per sprite (SDL batches them), alpha blending.
// Usage: peer_sdl_renderer opengles2|software [count]
#include "Bunnymark.h"

#include <SDL.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peer_sdl_renderer opengles2|software [count]\n");
        return 2;
    }
    const std::string driver = argv[1];
    const int count = bunnymark::countFrom(argc - 1, argv + 1);
    // The hints have to be set before anything is created: SDL reads the driver, vsync and
    // batching hints when it makes the renderer, and the scale quality when it makes a texture.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, bunnymark::smoothSampling() ? "linear" : "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("peer benchmark: SDL_Renderer", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, bunnymark::kWidth, bunnymark::kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_RendererInfo info{};
    // SDL may fall back to another driver when the hinted one is unavailable. Comparing names
    // stops a run that asked for opengles2 from being timed on software. A failed window also ends
    // here, since it leaves the renderer null.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || driver != info.name) {
        std::fprintf(stderr, "SDL has no %s renderer here: %s\n", driver.c_str(), SDL_GetError());
        return 1;
    }
    std::vector<std::uint8_t> pixels = bunnymark::picturePixels();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             bunnymark::kPicture, bunnymark::kPicture);
    // The last argument is the length of a row in bytes, four for each pixel.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), bunnymark::kPicture * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    bunnymark::Flock flock(count);
    int status = bunnymark::timeFrames("sdl-" + driver, count, [&] {
        SDL_Event event;
        // The whole event queue is emptied each frame, and a quit ends the run before that frame
        // is stepped or drawn.
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) return false;
        flock.step();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const bunnymark::Bunny& b : flock.bunnies()) {
            // SDL places a rectangle by its top-left corner with y downward, so the bunny's
            // position is used unchanged.
            SDL_FRect where{b.x, b.y, bunnymark::kPicture, bunnymark::kPicture};
            SDL_RenderCopyF(renderer, texture, nullptr, &where);
        }
        SDL_RenderPresent(renderer);
        std::uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        // Reading a pixel back forces the queued copies to be carried out and waits for their
        // result, so batching can't push work outside the measured time.
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        return true;
    });
    // Teardown runs in reverse order of creation: the texture belongs to the renderer, and the
    // renderer to the window.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
