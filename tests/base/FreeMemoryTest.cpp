// Large blocks must get pages of their own even after a larger block was freed: glibc would otherwise serve them
// from the heap, where the GL driver's texture storage leaves holes that stay resident.
#include "engine/base/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true; // the sanitizer's allocator answers mallinfo2 with zeros
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(FreeMemory, LargeBlocksStayOutOfTheHeapAfterALargerOneWasFreed) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator has the setting";
#else
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator is in use";
    // Freeing a 4 MB block would raise glibc's own threshold to 4 MB, so that the next 512 KB block came from the heap.
    void* larger = std::malloc(4 << 20);
    ASSERT_NE(larger, nullptr);
    std::free(larger);
    engine::giveLargeBlocksPagesOfTheirOwn();

    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(512 << 10);
    ASSERT_NE(block, nullptr);
    const std::size_t mappedWith = mallinfo2().hblkhd;
    std::free(block);
    EXPECT_GE(mappedWith, mappedBefore + (512 << 10)) << "the block came from the heap";
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "its pages went back when it was freed";
#endif
}

} // namespace
