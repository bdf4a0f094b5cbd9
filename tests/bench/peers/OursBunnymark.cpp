// The peer benchmark through this engine, the way the game draws: one scene of Sprite nodes showing one texture,
// drawn by the director and its renderer into a view.
// Usage: peer_ours headless|window [count]
#include "Bunnymark.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/SdlView.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>

#include <cstring>

using namespace engine;

// Exit status 2 means bad arguments, 1 means no view could be made; otherwise the program ends
// with what timeFrames returned.
int main(int argc, char** argv) {
    const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;
    if (argc < 2 || (!window && std::strcmp(argv[1], "headless") != 0)) {
        std::fprintf(stderr, "usage: peer_ours headless|window [count]\n");
        return 2;
    }
    // Skipping the first argument puts the mode word where the program name usually stands, with
    // the optional count right after it.
    const int count = bunnymark::countFrom(argc - 1, argv + 1);
    log::setMinimumLevel(LogLevel::Error);
    const Size frame{bunnymark::kWidth, bunnymark::kHeight};
    GLView* view = nullptr;
    if (window) {
        SdlView* sdl = SdlView::create(frame, "peer benchmark: ours");
        // With vsync on, the display's refresh rate would cap the result.
        if (sdl) sdl->setVsync(false);
        view = sdl;
    } else {
        view = HeadlessView::create(frame);
    }
    if (!view) return 1;
    view->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::ShowAll);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);

    std::vector<std::uint8_t> pixels = bunnymark::picturePixels();
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), bunnymark::kPicture, bunnymark::kPicture);
    Texture2D* texture = TextureCache::getInstance().addImage(image, "bunny");
    texture->setAntiAlias(bunnymark::smoothSampling());
    bunnymark::Flock flock(count);
    Scene* scene = Scene::create();
    std::vector<Sprite*> sprites;
    for (std::size_t i = 0; i < flock.size(); ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        scene->addChild(sprite);
        // These are bare pointers that own nothing. The frame loop uses them after the pool has
        // been drained, so the sprites must stay alive through the scene.
        sprites.push_back(sprite);
    }
    director->runWithScene(scene);
    AutoreleasePool::instance().drain();

    constexpr float half = bunnymark::kPicture / 2.0f;
    int status = bunnymark::timeFrames(window ? "ours-window" : "ours-headless", count, [&] {
        flock.step();
        const auto& bunnies = flock.bunnies();
        for (std::size_t i = 0; i < bunnies.size(); ++i)
            sprites[i]->setPosition(bunnies[i].x + half, frame.height - bunnies[i].y - half);
        director->mainLoop(1.0f / 60);
        std::uint8_t pixel[4];
        // Reading one pixel back makes the CPU wait until the frame is really drawn, so the GPU's
        // work is counted in the time.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return view->canDraw() && !view->windowShouldClose();
    });
    // This must come after the last frame, because the timed lambda uses the director, the view
    // and the sprites.
    Director::destroyInstance();
    return status;
}
