/*
 * Turns each newly run frame into one line of text: the picture is read back from the driver, run
 * through CRC-32 and printed as eight hex digits. Without an open file, frameEnded and finish do
 * nothing, so a run that wants no CRCs can call them all the same. A failure on the way is only
 * noted; finish reports it.
 */
#include "FrameCrcs.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/testing/HeadlessDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <zlib.h>

using namespace engine;

namespace {
// The standard CRC-32, through zlib: far faster than a loop over bytes in a debug build, and a tour reads back some
// ten thousand frames.
unsigned long frameCrc(const Image& frame) {
    unsigned long crc = ::crc32(0L, Z_NULL, 0);
    const unsigned char* data = frame.getData();
    std::size_t left = frame.getDataLength();
    while (left > 0) {
        // zlib takes a 32-bit length, so longer data goes in pieces: 2.5 GiB as 1, 1 and 0.5, with
        // crc carried on.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
        crc = ::crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return crc;
}
} // namespace

FrameCrcs::~FrameCrcs() {
    if (file_) std::fclose(file_);
}

bool FrameCrcs::open(const std::string& path, std::string& problem) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) problem = "cannot write " + path + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void FrameCrcs::frameEnded(const HeadlessDriver& driver) {
    if (!file_) return;
    const unsigned long long frames = driver.director().getTotalFrames();
    if (frames == framesRun_) return;
    framesRun_ = frames;
    Image* frame = driver.captureFrame();
    if (!frame) {
        failed_ = true;
        // Keeps one line per frame, so later lines still match.
        std::fprintf(file_, "unread\n");
        return;
    }
    if (std::fprintf(file_, "%08lx\n", frameCrc(*frame)) < 0) failed_ = true;
    AutoreleasePool::instance().drain();
}

bool FrameCrcs::finish() {
    if (!file_) return true;
    // Closing flushes buffered lines, so a full disk may show only here.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}
