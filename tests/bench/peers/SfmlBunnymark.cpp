// The peer benchmark through SFML: one sf::Sprite drawn per bunny, or all bunnies as one sf::VertexArray of quads.
// Usage: peer_sfml sprite|vertexarray [count]
#include "Bunnymark.h"

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // A missing mode is refused in the same way as an unknown one.
    if (mode != "sprite" && mode != "vertexarray") {
        std::fprintf(stderr, "usage: peer_sfml sprite|vertexarray [count]\n");
        return 2;
    }
    const int count = bunnymark::countFrom(argc - 1, argv + 1);
    sf::RenderWindow window(sf::VideoMode(bunnymark::kWidth, bunnymark::kHeight), "peer benchmark: SFML",
                            sf::Style::Titlebar | sf::Style::Close);
    // Both vsync and SFML's own limiter must be off, or they would cap the frame rate; a limit of
    // 0 means none.
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    std::vector<std::uint8_t> pixels = bunnymark::picturePixels();
    sf::Image image;
    image.create(bunnymark::kPicture, bunnymark::kPicture, pixels.data());
    sf::Texture texture;
    texture.loadFromImage(image);
    texture.setSmooth(bunnymark::smoothSampling());

    bunnymark::Flock flock(count);
    // Each sprite is a copy of one prototype and keeps a pointer to the texture, so the texture
    // must outlive them all.
    std::vector<sf::Sprite> sprites(flock.size(), sf::Sprite(texture));
    // A quad takes four vertices, so 1000 bunnies need 4000. In sprite mode the array is empty and
    // the loop below does nothing.
    sf::VertexArray quads(sf::Quads, mode == "vertexarray" ? flock.size() * 4 : 0);
    constexpr float size = bunnymark::kPicture;
    // Texture coordinates are in pixels here and never change, so they are filled in once and the
    // frame loop writes only positions.
    for (std::size_t i = 0; i < quads.getVertexCount(); i += 4) {
        quads[i + 0].texCoords = {0, 0};
        quads[i + 1].texCoords = {size, 0};
        quads[i + 2].texCoords = {size, size};
        quads[i + 3].texCoords = {0, size};
    }
    int status = bunnymark::timeFrames("sfml-" + mode, count, [&] {
        sf::Event event;
        while (window.pollEvent(event))
            if (event.type == sf::Event::Closed) return false;
        flock.step();
        window.clear();
        const auto& bunnies = flock.bunnies();
        if (mode == "sprite") {
            for (std::size_t i = 0; i < bunnies.size(); ++i) {
                sprites[i].setPosition(bunnies[i].x, bunnies[i].y);
                window.draw(sprites[i]);
            }
        } else {
            for (std::size_t i = 0; i < bunnies.size(); ++i) {
                float x = bunnies[i].x, y = bunnies[i].y;
                // The corners run top left, top right, bottom right, bottom left, the same order
                // as the texture coordinates. Changing one order alone would twist or mirror the
                // picture.
                quads[i * 4 + 0].position = {x, y};
                quads[i * 4 + 1].position = {x + size, y};
                quads[i * 4 + 2].position = {x + size, y + size};
                quads[i * 4 + 3].position = {x, y + size};
            }
            // The texture is passed with the draw because a vertex array holds none itself.
            window.draw(quads, &texture);
        }
        window.display();
        std::uint8_t pixel[4];
        // The read waits for the GPU to finish, which brings the drawing itself into the measured
        // time.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return window.isOpen();
    });
    return status;
}
