#pragma once
// Memory for small objects that come and go by the hundred in a frame (actions and their child
// lists): freed blocks wait in per-thread free lists, by size class, for the next object of
// their class instead of going back to the heap.
//
// Every block is a heap block of its class's size, so a block may be freed on any thread, and
// one freed after its thread's lists are gone (at exit) simply goes back to the heap. Sizes over
// kLargest go to the heap directly. Each list keeps at most kKeptPerClass blocks. Under
// AddressSanitizer every call goes to the heap, so that reuse of freed memory is still caught.
//
// Taking a block from a list and putting one back are inline: the callers' sizes are nearly
// always constants, so the class is worked out at compile time.
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PE_SMALL_BLOCKS_TO_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PE_SMALL_BLOCKS_TO_HEAP 1
#endif
#endif

namespace pe::smallblocks {

inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargest = 256;
inline constexpr std::size_t kKeptPerClass = 4096;

namespace detail {

inline constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

struct FreeBlock {
    FreeBlock* next;
};

// One thread's lists. Trivially destructible and constant-initialised, so reaching it costs no
// guard. `room` is how many more blocks a list may keep: 0 until the thread's first block comes
// back (which arms the clean-up at thread exit) and again once that clean-up has run, so the
// inline paths never need to ask about either.
struct Lists {
    FreeBlock* heads[kClasses];
    std::uint32_t room[kClasses];
    bool reaperArmed;  // the clean-up at this thread's exit is registered (stays set after it ran)
};
extern constinit thread_local Lists lists;

void* allocateSlow(std::size_t size);
void deallocateSlow(void* block, std::size_t size) noexcept;

}  // namespace detail

/// A block of at least `size` bytes (aligned as operator new aligns); throws std::bad_alloc.
inline void* allocate(std::size_t size) {
#ifndef PE_SMALL_BLOCKS_TO_HEAP
    if (size <= kLargest) {
        detail::Lists& l = detail::lists;
        const std::size_t c = detail::classOf(size);
        if (detail::FreeBlock* block = l.heads[c]) {
            l.heads[c] = block->next;
            ++l.room[c];
            return block;
        }
    }
#endif
    return detail::allocateSlow(size);
}

/// Gives back a block from allocate(size), with the same size.
inline void deallocate(void* block, std::size_t size) noexcept {
#ifndef PE_SMALL_BLOCKS_TO_HEAP
    if (block && size <= kLargest) {
        detail::Lists& l = detail::lists;
        const std::size_t c = detail::classOf(size);
        if (l.room[c] != 0) {
            --l.room[c];
            auto* free = static_cast<detail::FreeBlock*>(block);
            free->next = l.heads[c];
            l.heads[c] = free;
            return;
        }
    }
#endif
    detail::deallocateSlow(block, size);
}

/// A standard allocator over these blocks, for the small arrays such objects hold.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(smallblocks::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { smallblocks::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace pe::smallblocks
