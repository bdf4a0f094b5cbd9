#pragma once
#include "engine/base/Math.h"

#include <cstdint>
#include <string>

// The built-in tour played inside the page, as the desktop's headless run plays it: simulated time in fixed steps,
// the page's canvas at a fixed frame size, a picture of each telling moment and a summary, all in the page's
// in-memory files under `folder` ("NAME.png", "summary.json"), for the browser tests to read and compare with the
// desktop's. A tour given `until` stops after the picture of that name. Returns whether the tour went as written,
// with no error line in the log.
bool playTourInPage(std::uint64_t seed, engine::Size frameSize, const std::string& folder, const std::string& until);
