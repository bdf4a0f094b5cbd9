// The program's own operator new and delete: malloc and free with a count of the bytes held, for the headless run's
// summary. Blocks are counted by the size malloc gave them, so a block is added and taken away by the same amount
// whatever form of delete frees it.
#include "ProcessFigures.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> heldBytes{0}, peakBytes{0};

void* counted(void* block) {
    if (!block) return nullptr;
    const std::size_t size = ::malloc_usable_size(block);
    const std::size_t held = heldBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {}
    return block;
}

void* allocate(std::size_t size, std::size_t alignment) {
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return counted(std::malloc(size));
    void* block = nullptr;
    return ::posix_memalign(&block, alignment, size) == 0 ? counted(block) : nullptr;
}

// As the standard's operator new: the new-handler is asked for memory until there is some or there is none.
void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    for (;;) {
        if (void* block = allocate(size, alignment)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void release(void* block) noexcept {
    if (!block) return;
    heldBytes.fetch_sub(::malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

} // namespace

ProcessFigures::Heap ProcessFigures::heap() {
    return {heldBytes.load(std::memory_order_relaxed), peakBytes.load(std::memory_order_relaxed)};
}

void* operator new(std::size_t size) { return allocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, std::size_t(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(a));
}

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
