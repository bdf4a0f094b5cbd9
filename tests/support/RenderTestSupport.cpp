/*
 * Draws test pictures pixel by pixel, runs a rendering engine for each test and builds a small
 * sprite sheet with its property list. A test goes from SetUp, which starts the driver and an
 * empty scene, through drawFrame, which steps and captures, to at, which reads pixels in design
 * coordinates for nearColor and describe to compare and report. The sheet functions draw from one
 * content function, so a frame cut from the sheet can be compared with the source picture. The
 * property list spells the same geometry out as literals, which must change together with the
 * header's constants.
 */
#include "RenderTestSupport.h"

using namespace engine;

Image* makePicture(int width, int height, const std::function<Color4B(int, int)>& pixel) {
    Image* image = Image::createBlank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image->setPixel(x, y, pixel(x, y));
    return image;
}

Texture2D* makeTexture(const std::string& key, int width, int height, const std::function<Color4B(int, int)>& pixel) {
    Texture2D* texture = TextureCache::getInstance().addImage(makePicture(width, height, pixel), key);
    if (texture) texture->setAntiAlias(false);
    return texture;
}

Texture2D* quadrantTexture() {
    return makeTexture("quadrants", 16, 16, [](int x, int y) {
        if (y < 8) return x < 8 ? kRed : kGreen;
        return x < 8 ? kBlue : kYellow;
    });
}

// Alpha counts like the colours, and a difference equal to the tolerance still passes: with 2, a
// channel of 253 matches 255 but 252 does not.
bool nearColor(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

void RenderTest::SetUp() {
    HeadlessDriver::Options options;
    options.frameSize = frameSize_;
    options.rendering = true;
    driver_ = std::make_unique<HeadlessDriver>(options);
    // A failed assertion leaves SetUp at once, so nothing below runs without a GL context;
    // GoogleTest then skips the test body but still calls TearDown.
    ASSERT_TRUE(driver_->view().hasGLContext()) << "the headless EGL view could not start: " << driver_->view().describe();
    // Design size equals frame size, so one design unit is one pixel; at() relies on this when it
    // uses design coordinates as pixel indices.
    driver_->view().setDesignResolutionSize(frameSize_.width, frameSize_.height, ResolutionPolicy::ShowAll);
    ASSERT_NE(renderer(), nullptr);
    renderer()->setClearColor({0, 0, 0, 1});
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
}

void RenderTest::TearDown() { driver_.reset(); }

Image* RenderTest::drawFrame() {
    driver_->step();
    return driver_->captureFrame();
}

Color4B RenderTest::at(const Image* frame, float x, float y) const {
    if (!frame) return {};
    // Rows run top to bottom while design y runs upward, hence the flip: in a frame 128 high, y 0
    // reads row 127 and y 127.5 is cut to 127 and reads row 0.
    return frame->getPixel(static_cast<int>(x), frame->getHeight() - 1 - static_cast<int>(y));
}

namespace sheet {

namespace {
// Opaque, asymmetric content: a gradient with a white mark in its top-left texel.
Color4B content(int x, int y) {
    // The single white corner makes a flipped or wrongly turned frame show up in a comparison.
    if (x == 0 && y == 0) return kWhite;
    // The factors keep each channel within a byte over the 10x8 content: red reaches 40 + 9 * 20 =
    // 220 and green 30 + 7 * 25 = 205.
    return {static_cast<std::uint8_t>(40 + x * 20), static_cast<std::uint8_t>(30 + y * 25),
            static_cast<std::uint8_t>(x == y ? 255 : 60), 255};
}
} // namespace

Image* sourcePicture() {
    return makePicture(kSourceWidth, kSourceHeight, [](int x, int y) {
        // Picture (2, 1) becomes content (0, 0) and (11, 8) becomes (9, 7); whatever falls outside
        // that block is the transparent border.
        int cx = x - kTrimX, cy = y - kTrimY;
        if (cx < 0 || cy < 0 || cx >= kTrimWidth || cy >= kTrimHeight) return Color4B{0, 0, 0, 0};
        return content(cx, cy);
    });
}

Image* sheetPicture() {
    Image* picture = Image::createBlank(32, 32, {0, 0, 0, 0});
    for (int y = 0; y < kTrimHeight; ++y)
        for (int x = 0; x < kTrimWidth; ++x) {
            // The upright copy covers columns 1 to 10 and rows 1 to 8, the turned one columns 14
            // to 21 and rows 1 to 10, so they do not touch. The white mark lands at (1, 1) and at
            // (21, 1).
            picture->setPixel(1 + x, 1 + y, content(x, y));
            // Turned clockwise: the content's (x, y) lands at (height - 1 - y, x) of the turned block.
            picture->setPixel(14 + (kTrimHeight - 1 - y), 1 + x, content(x, y));
        }
    return picture;
}

std::string plist(int format, const std::string& textureName) {
    // Offset from the source's centre (8, 6) to the trimmed part's centre (7, 5), y up: (-1, +1).
    auto frame = [format](const char* name, int x, int y, bool rotated) {
        // The size stays 10,8 for the turned frame too, although its block in the sheet is 8 wide
        // and 10 high; the rotated flag carries that difference.
        std::string rect = "{{" + std::to_string(x) + "," + std::to_string(y) + "},{10,8}}";
        std::string r = rotated ? "<true/>" : "<false/>";
        if (format == 3)
            return std::string("<key>") + name + "</key><dict>" + "<key>aliases</key><array/>" +
                   "<key>spriteOffset</key><string>{-1,1}</string>" + "<key>spriteSize</key><string>{10,8}</string>" +
                   "<key>spriteSourceSize</key><string>{16,12}</string>" + "<key>textureRect</key><string>" + rect +
                   "</string><key>textureRotated</key>" + r + "</dict>";
        // Any format other than 3 gets these keys, which state the same rectangle, offset and
        // source size under other names.
        return std::string("<key>") + name + "</key><dict>" + "<key>frame</key><string>" + rect + "</string>" +
               "<key>offset</key><string>{-1,1}</string><key>rotated</key>" + r +
               "<key>sourceColorRect</key><string>{{2,1},{10,8}}</string>" +
               "<key>sourceSize</key><string>{16,12}</string></dict>";
    };
    std::string metadata = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
                           "</integer><key>size</key><string>{32,32}</string>" +
                           (format == 3 ? "<key>realTextureFileName</key><string>" + textureName + "</string>" : "") +
                           "<key>textureFileName</key><string>" + textureName + "</string></dict>";
    // The origins given here must match where sheetPicture puts the two blocks.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frame("upright.png", 1, 1, false) + frame("turned.png", 14, 1, true) + "</dict>" + metadata +
           "</dict></plist>\n";
}

} // namespace sheet
