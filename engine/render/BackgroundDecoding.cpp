/*
 * Decodes picture files on one to three worker threads and hands each result to whoever asks for
 * it. Each request is a shared object that goes from Waiting to Working to Done under its own
 * mutex. A worker and the asking thread both go through claim(), so just one of them decodes, and
 * take() then waits for Done. The queue of requests has a separate mutex, which is released before
 * a file is decoded.
 */
#include "engine/render/BackgroundDecoding.h"

#include "engine/render/PictureDecoding.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define LOLLIPOP_BACKGROUND_THREADS 1
#endif

namespace engine {

class BackgroundDecoding {
public:
    explicit BackgroundDecoding(std::string path) : path_(std::move(path)) {}

    // Decodes on this thread unless another has begun; false when another has.
    bool claim() {
        std::lock_guard lock(mutex_);
        if (state_ != State::Waiting) return false;
        state_ = State::Working;
        return true;
    }
    // Call this only after claim() returned true on the same thread. The file is decoded before
    // the mutex is taken, so a claim() on another thread is refused at once instead of waiting for
    // the pixels.
    void decode() {
        std::optional<BackgroundDecoded> result = decodeFile(path_);
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
        state_ = State::Done;
        done_.notify_all();
    }
    // Moves the pixels out: a second call finds Done and returns empty, just as for a file that
    // failed to decode.
    std::optional<BackgroundDecoded> take() {
        if (claim()) decode();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return state_ == State::Done; });
        return std::exchange(result_, std::nullopt);
    }

private:
    static std::optional<BackgroundDecoded> decodeFile(const std::string& path) {
        std::optional<codecs::Decoded> decoded = decodePictureFile(path);
        if (!decoded) return std::nullopt;
        BackgroundDecoded ready{decoded->width, decoded->height, !decoded->hasAlpha, std::move(decoded->rgba)};
        // A picture decoded without alpha skips both passes. One with alpha can still turn out
        // opaque once its pixels are looked at.
        if (!ready.opaque) {
            premultiplyInPlace(ready.premultiplied.data(), ready.premultiplied.size());
            ready.opaque = allOpaque(ready.premultiplied.data(), ready.premultiplied.size());
        }
        return ready;
    }

    enum class State { Waiting, Working, Done };
    const std::string path_;
    std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Waiting;
    std::optional<BackgroundDecoded> result_;
};

#ifdef LOLLIPOP_BACKGROUND_THREADS
namespace {

// A few threads: the frame loop and the GL driver's drawing threads keep the rest of the cores.
class DecodingThreads {
public:
    static DecodingThreads& instance() {
        static DecodingThreads threads;
        return threads;
    }
    void add(std::shared_ptr<BackgroundDecoding> decoding) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(decoding));
        }
        wake_.notify_one();
    }
    ~DecodingThreads() {
        {
            // Set under the mutex, so a worker that has just found nothing to do cannot fall
            // asleep between its check and the notification and miss it.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        threads_.clear(); // joins them
    }

private:
    DecodingThreads() {
        // hardware_concurrency() may return 0. With the floor of 2 there is at least one worker: 0
        // or 1 core gives 1 thread, 3 give 2, 16 give 3.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < std::min(3u, cores - 1); ++i) threads_.emplace_back([this] { work(); });
    }
    void work() {
        for (;;) {
            // Declared inside the loop so that the worker's reference ends with each round; a
            // waiting worker keeps no pixels alive.
            std::shared_ptr<BackgroundDecoding> next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // Stopping wins over a filled queue: requests still in it stay Waiting, and a
                // holder that calls take() decodes for itself.
                if (stopping_) return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            // Held by this thread alone: its texture is gone, nobody will ask.
            if (next.use_count() > 1 && next->claim()) next->decode();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<BackgroundDecoding>> queue_;
    bool stopping_ = false;
    std::vector<std::jthread> threads_;
};

} // namespace
#endif

std::shared_ptr<BackgroundDecoding> startBackgroundDecoding(const std::string& fullPath) {
#ifdef LOLLIPOP_BACKGROUND_THREADS
    auto decoding = std::make_shared<BackgroundDecoding>(fullPath);
    DecodingThreads::instance().add(decoding);
    return decoding;
#else
    (void)fullPath;
    return nullptr;
#endif
}

std::optional<BackgroundDecoded> takeBackgroundDecoded(BackgroundDecoding& decoding) { return decoding.take(); }

} // namespace engine
