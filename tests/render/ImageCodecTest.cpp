// Image decode/encode round trips, header-only size reads, and damaged input.
#include "RenderTestSupport.h"

#include "engine/platform/FileUtils.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Alpha is 255 - x - y, so only the corner pixel is opaque: at 23x17 the last pixel has 255 - 22 -
// 16 = 217. The casts let red and green wrap, as in 29 * 9 = 261, which becomes 5. PNG is
// lossless, so such jumps do no harm there.
Image* patterned(int width, int height) {
    return makePicture(width, height, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 7),
                       static_cast<std::uint8_t>((x ^ y) * 5), static_cast<std::uint8_t>(255 - x - y)};
    });
}

// A smooth opaque picture, as photos are (JPEG is meant for those).
Image* smooth(int width, int height) {
    // Up to 64 pixels a side the ramps stay inside a byte (63 * 4 = 252). A larger picture would
    // wrap to 0 at pixel 64 and gain a hard edge, which JPEG blurs well beyond the tolerances used
    // below.
    return makePicture(width, height, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 128, 255};
    });
}

// A file that cannot be read gives an empty vector, so a caller that needs the bytes has to check
// for that itself.
std::vector<std::uint8_t> readAll(const std::string& path) { return FileUtils::readFile(path).value_or(std::vector<std::uint8_t>{}); }

TEST(ImageCodec, PngRoundTripIsExactIncludingAlpha) {
    // The sides are odd and unequal, so a mix-up of width and height or a wrong row length cannot
    // go unnoticed.
    Image* original = patterned(23, 17);
    std::vector<std::uint8_t> png = original->encodePng();
    ASSERT_FALSE(png.empty());
    Image* decoded = Image::create();
    ASSERT_TRUE(decoded->initWithData(png.data(), png.size()));
    ASSERT_EQ(decoded->getWidth(), 23);
    ASSERT_EQ(decoded->getHeight(), 17);
    EXPECT_TRUE(decoded->hasAlpha());
    // Width and height were asserted first, so the byte comparison starts only on pictures of the
    // same size.
    EXPECT_EQ(0, std::memcmp(decoded->getData(), original->getData(), original->getDataLength()));
}

TEST(ImageCodec, JpegRoundTripStaysCloseAndDropsAlpha) {
    Image* original = smooth(64, 48);
    struct Case {
        int quality;
        // The largest difference allowed in one colour channel of one pixel, on the 0 to 255
        // scale.
        int tolerance;
    } cases[] = {{95, 6}, {60, 16}};
    // Starting from the largest value lets the first case pass the size comparison. After that
    // each JPEG must be smaller than the one before, so the cases have to be listed from high
    // quality to low.
    std::size_t previousSize = SIZE_MAX;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> jpeg = original->encodeJpeg(c.quality);
        ASSERT_FALSE(jpeg.empty());
        EXPECT_LT(jpeg.size(), previousSize) << "lower quality should be smaller";
        previousSize = jpeg.size();
        Image* decoded = Image::create();
        ASSERT_TRUE(decoded->initWithData(jpeg.data(), jpeg.size()));
        EXPECT_FALSE(decoded->hasAlpha());
        int worst = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                Color4B a = original->getPixel(x, y), b = decoded->getPixel(x, y);
                // The subtraction is done in int, so 10 against 12 gives -2 and counts as 2
                // instead of wrapping. The single worst channel is kept, not an average, so one
                // bad pixel is enough to fail.
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                ASSERT_EQ(b.a, 255);
            }
        EXPECT_LE(worst, c.tolerance) << "quality " << c.quality;
    }
}

// An opaque copy for pictures that must have no transparency: every pixel as it would look on black.
TEST(ImageCodec, FlatteningOntoBlackMakesEveryPixelOpaque) {
    struct Case {
        Color4B before, after;
    };
    const Case cases[] = {{{200, 100, 50, 255}, {200, 100, 50, 255}},
                          {{200, 100, 50, 128}, {100, 50, 25, 255}},
                          {{255, 255, 255, 0}, {0, 0, 0, 255}}};
    RefPtr<Image> image = Image::createBlank(3, 1);
    for (int x = 0; x < 3; ++x) image->setPixel(x, 0, cases[x].before);
    image->flattenOntoBlack();
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image->getPixel(x, 0), cases[x].after) << x;
    EXPECT_FALSE(image->hasAlpha());
    // Written without the alpha channel (PNG colour type 2, RGB), and read back the same.
    const std::vector<std::uint8_t> png = image->encodePng();
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[25], 2) << "colour type";
    codecs::Decoded decoded;
    ASSERT_TRUE(codecs::decodePng(png.data(), png.size(), decoded));
    EXPECT_FALSE(decoded.hasAlpha);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(decoded.rgba[static_cast<std::size_t>(x) * 4], cases[x].after.r) << x;
}

TEST(ImageCodec, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string path = folder.path("picture.png");
    ASSERT_TRUE(patterned(8, 8)->saveToFile(path));
    // The second picture has another size, so the width read back tells which of the two saves the
    // file holds.
    ASSERT_TRUE(patterned(30, 20)->saveToFile(path));
    Image* reread = Image::createWithFile(path);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->getWidth(), 30);
    // The whole listing is compared, so a leftover temporary file under whatever name would show
    // as a second entry.
    EXPECT_EQ(FileUtils::listDirectory(folder.root()), std::vector<std::string>{"picture.png"});

    // The extension is in capitals, so it must be matched without regard to case. The format is
    // then judged from the first three bytes of the file, not from its name.
    ASSERT_TRUE(smooth(16, 16)->saveToFile(folder.path("photo.JPG"), 80));
    EXPECT_EQ(Image::detectFormat(readAll(folder.path("photo.JPG")).data(), 3), Image::Format::Jpeg);
}

TEST(ImageCodec, SaveFailuresAreReportedWithoutTouchingAnything) {
    TemporaryFolder folder;
    LogCapture log;
    // Two refusals that need no disk access to be decided: an extension with no encoder, and an
    // image that was never given pixels.
    EXPECT_FALSE(patterned(4, 4)->saveToFile(folder.path("picture.bmp")));
    EXPECT_FALSE(Image::create()->saveToFile(folder.path("empty.png")));
    // The name is taken by a folder: the write cannot be renamed into place.
    std::filesystem::create_directory(folder.path("taken.png"));
    EXPECT_FALSE(patterned(4, 4)->saveToFile(folder.path("taken.png")));
    // One warning at least for each of the three failed saves.
    EXPECT_GE(log.count(LogLevel::Warning, "image"), 3u) << log.text();
    // The folder that took the name is the one entry left, so the failed saves kept neither a
    // partial picture nor a temporary file.
    EXPECT_EQ(FileUtils::listDirectory(folder.root()), std::vector<std::string>{"taken.png"});
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("taken.png")));
}

TEST(ImageCodec, PixelSizeComesFromTheHeaderAlone) {
    TemporaryFolder folder;
    std::vector<std::uint8_t> png = patterned(37, 21)->encodePng();
    std::vector<std::uint8_t> jpeg = smooth(40, 24)->encodeJpeg(90);
    // Only the first bytes: enough for the header, far from enough to decode.
    EXPECT_EQ(Image::readPixelSize(png.data(), 33), (Image::PixelSize{37, 21}));
    // The PNG signature (8 bytes) and the header chunk (25 bytes) make 33. Twenty bytes end just
    // after the width at offsets 16 to 19, so the height is missing and no size may be given.
    EXPECT_FALSE(Image::readPixelSize(png.data(), 20).has_value());

    // A JPEG whose frame header sits after a 10 KB metadata segment, cut right after that header.
    std::vector<std::uint8_t> padded = {0xFF, 0xD8, 0xFF, 0xE1, 0x27, 0x12}; // APP1 of 10002 bytes
    // A segment's length counts its own two length bytes, so 10002 leaves 10000 bytes of filler to
    // add.
    padded.resize(padded.size() + 10000, 0x20);
    // The first two bytes of the encoded picture are its start marker. They are skipped because
    // the padded file already begins with one.
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    // The 10006 bytes are the start marker and the whole metadata segment; 300 more come from the
    // real picture. The stream is a temporary, so it is closed at the end of this statement and
    // the file is complete before it is read.
    std::ofstream(folder.path("padded.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(padded.data()), static_cast<std::streamsize>(10006 + 300));
    EXPECT_EQ(Image::readPixelSizeOfFile(folder.path("padded.jpg")), (Image::PixelSize{40, 24}));
    EXPECT_FALSE(Image::readPixelSizeOfFile(folder.path("absent.png")).has_value());
}

// Stray bytes between segments and a stuffed zero (0xFF 0x00) are skipped by the decoder with a warning; the header
// reader skips them too and finds the same frame. It gave up on them before, or took 0xFF 0x00 for a segment and
// read a size from wherever that led (the fuzzer found one that decoded as 16 x 40 and read as another size).
TEST(ImageCodec, TheHeaderFindsTheFrameTheDecoderFindsPastStrayBytes) {
    std::vector<std::uint8_t> jpeg = smooth(40, 24)->encodeJpeg(90);
    ASSERT_EQ(jpeg[2], 0xFF);
    const std::size_t afterFirstSegment = 4 + ((std::size_t{jpeg[4]} << 8) | jpeg[5]);
    const std::uint8_t stray[] = {0x13, 0x37, 0xFF, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0x00, 0x42};
    jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(afterFirstSegment), std::begin(stray), std::end(stray));

    LogCapture log; // the decoder's warning about the stray bytes
    RefPtr<Image> decoded = Image::create();
    ASSERT_TRUE(decoded->initWithData(jpeg.data(), jpeg.size()));
    EXPECT_EQ(decoded->getWidth(), 40);
    EXPECT_EQ(decoded->getHeight(), 24);
    EXPECT_EQ(Image::readPixelSize(jpeg.data(), jpeg.size()), (Image::PixelSize{40, 24}));
}

// A valid PNG whose header claims another size (its checksum redone, so only the size is wrong).
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = patterned(4, 4)->encodePng();
    // Width sits at offset 16 and height at offset 20, both with the high byte first: 16384 is
    // 0x4000 and is written as 00 00 40 00.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    // A PNG chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12. It is stored right behind them at offset 29. With the old checksum the file could
    // be refused as corrupt before its size was looked at.
    std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// A picture claiming more than 16384 pixels a side or 16 million pixels in all is refused from its header, before
// memory is asked for it: a few hundred bytes must not make the game allocate gigabytes. The JPEG is progressive
// (libjpeg would hold all its coefficients from the start); the fuzzer found it.
TEST(ImageCodec, PicturesClaimingTooManyPixelsAreRefusedFromTheirHeader) {
    struct Claim {
        std::vector<std::uint8_t> bytes;
        const char* logged;
    };
    // The PNG claims separate the two limits. 16384x16384 has allowed sides but about 268 million
    // pixels, 5000x5000 has 25 million, and 16385x10 has few pixels but one side that is one too
    // long.
    const Claim claims[] = {
        {readAll(std::string(LOLLIPOP_SOURCE_DIR) + "/tests/data/render/claims-63504x65291-progressive.jpg"),
         "JPEG of unsupported size 63504x65291"},
        {pngClaiming(16384, 16384), "PNG of unsupported size 16384x16384"},
        {pngClaiming(5000, 5000), "PNG of unsupported size 5000x5000"},
        {pngClaiming(16385, 10), "PNG of unsupported size 16385x10"},
    };
    for (const Claim& c : claims) {
        // An unreadable fixture comes back empty; stopping here tells that apart from a picture
        // refused for its size.
        ASSERT_FALSE(c.bytes.empty());
        // A new capture for each claim, so a line logged for one cannot satisfy the check for the
        // next.
        LogCapture log;
        EXPECT_FALSE(Image::create()->initWithData(c.bytes.data(), c.bytes.size())) << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    // This claim is within both limits. Only its header is read, since the pixel data behind it is
    // still that of a 4x4 picture.
    std::vector<std::uint8_t> wide = pngClaiming(16384, 1);
    EXPECT_TRUE(Image::readPixelSize(wide.data(), wide.size())) << "the header itself reads";
}

// Damaged pictures: every reader answers "no" with a log line and never crashes.
struct DamagedCase {
    const char* name;
    // A function, not the bytes themselves, so the pictures are encoded when a test asks for them
    // and not while the static table is being set up.
    std::function<std::vector<std::uint8_t>()> bytes;
};

class DamagedPicture : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPicture, DecodingFailsWithALogLine) {
    std::vector<std::uint8_t> bytes = GetParam().bytes();
    LogCapture log;
    Image* image = Image::create();
    EXPECT_FALSE(image->initWithData(bytes.data(), bytes.size()));
    // A failed decode must not leave a size or half-filled pixels behind.
    EXPECT_TRUE(image->isEmpty());
    EXPECT_GE(log.count(LogLevel::Warning, "image"), 1u);

    // The same bytes go through the file loader, which has to return null, not an empty image. The
    // name ends in .png for the JPEG cases too.
    TemporaryFolder folder;
    ASSERT_TRUE(FileUtils::writeFile(folder.path("damaged.png"), bytes.data(), bytes.size()));
    EXPECT_EQ(Image::createWithFile(folder.path("damaged.png")), nullptr);
}

std::vector<std::uint8_t> validPng() { return patterned(40, 40)->encodePng(); }
std::vector<std::uint8_t> validJpeg() { return smooth(64, 64)->encodeJpeg(90); }

// The corrupt PNG keeps its first 60 and last 20 bytes, so signature, header and end chunk stay
// whole and the damage lies between them. XOR with a value other than zero changes each byte it
// touches.
const DamagedCase kDamagedCases[] = {
    {"empty", [] { return std::vector<std::uint8_t>{}; }},
    {"truncatedPng", [] { auto b = validPng(); b.resize(b.size() / 2); return b; }},
    {"pngHeaderOnly", [] { auto b = validPng(); b.resize(33); return b; }},
    {"pngWithCorruptData", [] { auto b = validPng(); for (std::size_t i = 60; i < b.size() - 20; i += 7) b[i] ^= 0x5A; return b; }},
    {"jpegGarbage", [] {
        std::vector<std::uint8_t> b = {0xFF, 0xD8, 0xFF};
        // The multiplier is odd, so the low byte runs through all 256 values before it repeats.
        // The garbage is varied yet the same on every run.
        for (int i = 0; i < 500; ++i) b.push_back(static_cast<std::uint8_t>(i * 37 + 11));
        return b;
    }},
    {"truncatedJpeg", [] { auto b = validJpeg(); b.resize(b.size() * 2 / 3); return b; }},
    {"notAPicture", [] { std::string text = "hello, this is text"; return std::vector<std::uint8_t>(text.begin(), text.end()); }},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPicture, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
