#include "engine/base/SmallBlocks.h"

namespace pe::smallblocks {
namespace detail {

constinit thread_local Lists lists{};

namespace {

constexpr std::size_t classSize(std::size_t index) { return (index + 1) * kGranule; }

#ifndef PE_SMALL_BLOCKS_TO_HEAP
// Gives this thread's kept blocks back to the heap when the thread ends.
struct Reaper {
    void arm() {
        lists.reaperArmed = true;
        for (std::uint32_t& room : lists.room) room = kKeptPerClass;
    }
    ~Reaper() {
        Lists& l = lists;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = l.heads[c]) {
                l.heads[c] = block->next;
                ::operator delete(block, classSize(c));
            }
            l.room[c] = 0;
        }
    }
};
thread_local Reaper reaper;
#endif

}  // namespace

// The inline path found no kept block (or the size is too large): a new one from the heap.
void* allocateSlow(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    return ::operator new(classSize(classOf(size)));
}

// The inline path found no room: the thread's first block (the clean-up is armed and the block
// kept), a full list, or a thread whose clean-up has run (armed, and every room 0 again).
void deallocateSlow(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
#ifndef PE_SMALL_BLOCKS_TO_HEAP
    if (!lists.reaperArmed) {
        reaper.arm();
        deallocate(block, size);
        return;
    }
#endif
    ::operator delete(block, classSize(classOf(size)));
}

}  // namespace detail
}  // namespace pe::smallblocks
