/*
 * Checks a picture against a stored PNG under tests/data and leaves evidence when they differ.
 * matchesGolden first decides whether to write the golden or to compare with it; comparePictures
 * then measures the difference, and the tolerance turns that into pass or fail. Only a failed
 * comparison of equally sized pictures goes on to diffPicture, which uses the same per-channel
 * limit, so its red pixels are the ones that were counted.
 */
#include "Golden.h"

#include "engine/render/Image.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Only the exact value "1" counts; an unset variable, "0" or "true" leaves the goldens as they
// are.
bool updateRequested() {
    const char* value = std::getenv("LOLLIPOP_UPDATE_GOLDENS");
    return value && std::string_view(value) == "1";
}

// Differing pixels in red (brighter for larger differences), the rest a faint grey of the expected picture.
engine::Image* diffPicture(const engine::Image& actual, const engine::Image& expected, int perChannel) {
    // `expected` is read at the coordinates of `actual`, so both must have the same size; the
    // caller makes sure of that.
    engine::Image* diff = engine::Image::createBlank(actual.getWidth(), actual.getHeight(), {0, 0, 0, 255});
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x) {
            engine::Color4B a = actual.getPixel(x, y), e = expected.getPixel(x, y);
            int delta = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
            if (delta > perChannel) {
                // Red starts at 128 so that even a small difference stands out: a delta of 10
                // gives 138, and from 127 on it stays at 255.
                diff->setPixel(x, y, {static_cast<std::uint8_t>(std::min(255, 128 + delta)), 0, 0, 255});
            } else {
                // Dividing the sum of three channels by 12 gives a quarter of their average, so
                // white becomes 63 and stays darker than any red mark.
                auto grey = static_cast<std::uint8_t>((e.r + e.g + e.b) / 12);
                diff->setPixel(x, y, {grey, grey, grey, 255});
            }
        }
    return diff;
}

} // namespace

PictureDifference comparePictures(const engine::Image& actual, const engine::Image& expected, int perChannel) {
    PictureDifference result;
    result.sameSize = actual.getWidth() == expected.getWidth() && actual.getHeight() == expected.getHeight();
    // With different sizes the other fields keep their initial values, so callers must look at
    // sameSize before they use the counts.
    if (!result.sameSize) return result;
    const std::uint8_t* a = actual.getData();
    const std::uint8_t* e = expected.getData();
    for (std::size_t i = 0; i < actual.getDataLength(); i += 4) {
        int delta = 0;
        // A pixel's delta is that of its worst channel, alpha included, so a pixel counts once
        // however many channels differ. Deltas within the limit still feed largestChannelDelta.
        for (int c = 0; c < 4; ++c) delta = std::max(delta, std::abs(int(a[i + c]) - int(e[i + c])));
        result.largestChannelDelta = std::max(result.largestChannelDelta, delta);
        if (delta > perChannel) ++result.differingPixels;
    }
    long total = static_cast<long>(actual.getWidth()) * actual.getHeight();
    // 6144 differing pixels of 640 x 960 give 0.01; an empty picture gives 0 instead of a division
    // by zero.
    result.differingFraction = total ? static_cast<double>(result.differingPixels) / total : 0;
    return result;
}

::testing::AssertionResult matchesGolden(const engine::Image* actual, const std::string& folder,
                                         const std::string& name, const GoldenTolerance& tolerance) {
    if (!actual || actual->isEmpty()) return ::testing::AssertionFailure() << "no picture to compare with " << name;
    const fs::path golden = fs::path(LOLLIPOP_SOURCE_DIR) / "tests" / "data" / folder / (name + ".png");
    // Read before saving, because afterwards the file is there in both cases and the log could not
    // tell "created" from "updated".
    const bool exists = fs::exists(golden);
    if (updateRequested() || !exists) {
        fs::create_directories(golden.parent_path());
        if (!actual->saveToFile(golden.string()))
            return ::testing::AssertionFailure() << "cannot write the golden " << golden;
        std::cout << "[golden] " << (exists ? "updated " : "created ") << golden << std::endl;
        if (updateRequested()) return ::testing::AssertionSuccess();
        // A missing golden fails the test even though it was just written, so a new picture is not
        // accepted unseen. The next run finds the file and compares with it.
        return ::testing::AssertionFailure()
               << "golden " << golden << " was missing; it has been created from this run. Look at it, then commit "
               << "it (or run with LOLLIPOP_UPDATE_GOLDENS=1 to accept new goldens).";
    }
    engine::Image* expected = engine::Image::createWithFile(golden.string());
    if (!expected) return ::testing::AssertionFailure() << "golden " << golden << " cannot be read";

    PictureDifference difference = comparePictures(*actual, *expected, tolerance.perChannel);
    // The limit itself still passes, so a fraction of 0 demands that no pixel exceeds perChannel.
    if (difference.sameSize && difference.differingFraction <= tolerance.maxDifferingFraction)
        return ::testing::AssertionSuccess();

    // Failure pictures go to the build folder, which keeps them apart from the goldens in the
    // source tree.
    const fs::path failures = fs::path(LOLLIPOP_BINARY_DIR) / "golden-failures" / folder;
    fs::create_directories(failures);
    const fs::path actualPath = failures / (name + ".actual.png");
    const fs::path diffPath = failures / (name + ".diff.png");
    actual->saveToFile(actualPath.string());
    auto result = ::testing::AssertionFailure();
    if (!difference.sameSize) {
        result << "picture is " << actual->getWidth() << "x" << actual->getHeight() << ", golden " << golden << " is "
               << expected->getWidth() << "x" << expected->getHeight();
    } else {
        // Here the sizes are known to match, as diffPicture needs; a size mismatch leaves only the
        // actual picture to look at.
        if (engine::Image* diff = diffPicture(*actual, *expected, tolerance.perChannel)) diff->saveToFile(diffPath.string());
        result << difference.differingPixels << " pixels (" << difference.differingFraction * 100
               << "%) differ from " << golden << " by more than " << tolerance.perChannel
               << " (largest difference " << difference.largestChannelDelta << "); diff: " << diffPath;
    }
    return result << "; actual: " << actualPath;
}
