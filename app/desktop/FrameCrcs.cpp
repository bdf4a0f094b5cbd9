#include "FrameCrcs.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/studio/SceneBinary.h"
#include "engine/testing/HeadlessDriver.h"

#include <cerrno>
#include <cstring>

using namespace engine;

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
        std::fprintf(file_, "unread\n");
        return;
    }
    if (std::fprintf(file_, "%08x\n", studio::crc32(frame->getData(), frame->getDataLength())) < 0) failed_ = true;
    AutoreleasePool::instance().drain();
}

bool FrameCrcs::finish() {
    if (!file_) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}
