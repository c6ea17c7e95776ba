#pragma once
// Memory for small objects that come and go by the hundred in a frame (actions and their child
// lists): freed blocks wait in per-thread free lists, by size class, for the next object of
// their class instead of going back to the heap.
//
// Every block is a heap block of its class's size, so a block may be freed on any thread, and
// one freed after its thread's lists are gone (at exit) simply goes back to the heap. Sizes over
// kLargest go to the heap directly. Each list keeps at most kKeptPerClass blocks. Under
// AddressSanitizer every call goes to the heap, so that reuse of freed memory is still caught.
#include <cstddef>
#include <new>

namespace pe::smallblocks {

inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargest = 256;
inline constexpr std::size_t kKeptPerClass = 4096;

/// A block of at least `size` bytes (aligned as operator new aligns); throws std::bad_alloc.
void* allocate(std::size_t size);
/// Gives back a block from allocate(size), with the same size.
void deallocate(void* block, std::size_t size) noexcept;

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
