/*
 * Composes the pictures that the candy box and eating screens expect in the writable folder.
 * leavePicturesFor decides by screen name which files are needed and makes only the missing ones.
 * leaveLollipop puts a head on a larger canvas, and leavePile sets a row of candies on a canvas
 * sized from the box picture; both draw with layOver and write with save. A picture that cannot be
 * loaded or saved is skipped, and the rest are still made.
 */
#include "ScreenStart.h"

#include "CandyBoxDecoration.h"
#include "DecorationLayer.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

#include <cstdint>

using namespace engine;

namespace {
const char* const kTag = "start";
constexpr int kLollipopsInTheBox = 3;
// The candy pictures are numbered 0 to 7, and the rows wrap round after the last.
constexpr int kCandyKinds = 8;
// The candies lie along the bottom of the compartments' landing areas (the box scene's "limi0" and "limi1"), in the
// pile picture's units: from the compartment's lower left corner, y up.
constexpr float kFrontRow = 115;
constexpr float kBackRow = 155;
constexpr float kRowStart = 45;
constexpr float kRowEnd = 455;
constexpr float kCandyGap = 52;

// Blends one channel of two colours that are not premultiplied, hence the division by the
// resulting alpha. For example, 200 at alpha 0.5 over an opaque 100 gives (100 + 50) / 1 = 150.
// Adding 0.5 makes the cast round instead of cut off. alpha must not be 0.
std::uint8_t mix(std::uint8_t over, std::uint8_t under, double overAlpha, double underAlpha, double alpha) {
    return static_cast<std::uint8_t>((over * overAlpha + under * underAlpha * (1 - overAlpha)) / alpha + 0.5);
}

// `picture` laid over `canvas` with its lower left at (x, y), y up.
void layOver(Image& canvas, const Image& picture, int x, int y) {
    // Pixel rows count from the top while y counts from the bottom. A picture 20 high at y = 10 on
    // a canvas 100 high starts at row 70 and ends at row 89, with 10 rows below it.
    const int top = canvas.getHeight() - y - picture.getHeight();
    for (int row = 0; row < picture.getHeight(); ++row)
        for (int column = 0; column < picture.getWidth(); ++column) {
            const Color4B over = picture.getPixel(column, row);
            // Besides saving work, this keeps alpha above 0 for the division in mix, even where
            // the canvas is fully transparent.
            if (over.a == 0) continue;
            const Color4B under = canvas.getPixel(x + column, top + row);
            const double a = over.a / 255.0, b = under.a / 255.0, alpha = a + b * (1 - a);
            canvas.setPixel(x + column, top + row,
                            {mix(over.r, under.r, a, b, alpha), mix(over.g, under.g, a, b, alpha),
                             mix(over.b, under.b, a, b, alpha), static_cast<std::uint8_t>(alpha * 255 + 0.5)});
        }
}

void save(const Image& picture, const std::string& path) {
    if (!picture.saveToFile(path)) log::error(kTag, "could not leave " + path); // the reason was logged
}

void leaveLollipop(const std::string& studio, const std::string& flavor, const std::string& path) {
    RefPtr<Image> head = Image::createWithFile(studio + "PNG/6/" + flavor + ".png");
    if (!head) return; // logged
    const int margin = static_cast<int>(DecorationLayer::kPictureMargin);
    // The margin goes on all four sides, so the head laid at (margin, margin) is centred.
    RefPtr<Image> picture = Image::createBlank(head->getWidth() + 2 * margin, head->getHeight() + 2 * margin);
    layOver(*picture, *head, margin, margin);
    save(*picture, path);
}

void leavePile(const std::string& studio, float row, int firstKind, const std::string& path) {
    const auto box = Image::readPixelSizeOfFile(studio + "PNG/7/box_back.png");
    if (!box) {
        log::error(kTag, "no candy box picture to size the piles by");
        return;
    }
    // The headroom is added at the top. layOver measures from the bottom, so it does not move the
    // rows.
    RefPtr<Image> pile = Image::createBlank(box->width, box->height + static_cast<int>(CandyBoxDecoration::kPileHeadroom));
    int kind = firstKind;
    // x runs 45, 97, ... 409 and stops at 461, which makes eight candies, each kind once. Starting
    // from kind 4 gives 4 to 7, then 0 to 3. A candy that does not load leaves its place empty, as
    // the step to the next x and kind still happens.
    for (float x = kRowStart; x < kRowEnd; x += kCandyGap, kind = (kind + 1) % kCandyKinds) {
        RefPtr<Image> candy = Image::createWithFile(studio + "PNG/8/candy1/candy" + std::to_string(kind) + ".png");
        if (!candy) continue; // logged
        // x is the candy's middle, while row is its lower edge.
        layOver(*pile, *candy, static_cast<int>(x) - candy->getWidth() / 2, static_cast<int>(row));
    }
    save(*pile, path);
}
} // namespace

namespace ScreenStart {

void leavePicturesFor(const std::string& screen, const std::string& flavor) {
    const bool box = screen == "CandyBoxDecoration", eating = screen == "EatLayer";
    if (!box && !eating) return;
    FileUtils& files = FileUtils::getInstance();
    const std::string studio = files.getResourceRoot() + "studio/";
    const std::string writable = files.getWritablePath();
    const int lollipops = eating ? kLollipopsInTheBox : 1;
    // The eating screen gets candy0.png to candy2.png, all of the same flavour; the box gets
    // candy0.png alone.
    for (int i = 0; i < lollipops; ++i) {
        const std::string path = writable + "candy" + std::to_string(i) + ".png";
        if (!FileUtils::fileExistsAt(path)) leaveLollipop(studio, flavor, path);
    }
    if (!eating) return;
    const std::string front = writable + CandyBoxDecoration::kFrontPile;
    const std::string back = writable + CandyBoxDecoration::kBackPile;
    if (!FileUtils::fileExistsAt(front)) leavePile(studio, kFrontRow, 0, front);
    // Starting from kind 4 keeps the back row from showing the same candy as the front row at the
    // same place.
    if (!FileUtils::fileExistsAt(back)) leavePile(studio, kBackRow, 4, back);
}

} // namespace ScreenStart
