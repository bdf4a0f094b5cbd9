#pragma once
#include <gtest/gtest.h>

#include <string>

namespace engine {
class Image;
}

// Golden pictures: a rendered frame compared with a PNG committed under tests/data/<folder>/<name>.png.
//
// With LOLLIPOP_UPDATE_GOLDENS=1 the golden is (re)written from the picture and the check passes. When the golden is
// missing it is written too, but the check fails, so a new golden is always looked at before it is committed.
// On a mismatch the actual picture and a diff picture (differing pixels red, the rest a faint grey of the golden) are
// written under <build>/golden-failures/<folder>/ and their paths are in the failure message.
struct GoldenTolerance {
    int perChannel = 8;                 // a pixel differs when one channel differs by more than this
    double maxDifferingFraction = 0.002; // of all pixels
};

struct PictureDifference {
    bool sameSize = false;
    long differingPixels = 0;
    int largestChannelDelta = 0;
    double differingFraction = 0;
};

PictureDifference comparePictures(const engine::Image& actual, const engine::Image& expected, int perChannel);

::testing::AssertionResult matchesGolden(const engine::Image* actual, const std::string& folder,
                                         const std::string& name, const GoldenTolerance& tolerance = {});
