#include "engine/base/SmallBlocks.h"

#if defined(__SANITIZE_ADDRESS__)
#define PE_SMALL_BLOCKS_TO_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PE_SMALL_BLOCKS_TO_HEAP 1
#endif
#endif

namespace pe::smallblocks {
namespace {

constexpr std::size_t kClasses = kLargest / kGranule;

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
std::size_t classSize(std::size_t index) { return (index + 1) * kGranule; }

#ifndef PE_SMALL_BLOCKS_TO_HEAP
struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so reaching it costs one thread-storage look-up and no guard.
struct Lists {
    FreeBlock* heads[kClasses];
    std::size_t counts[kClasses];
    bool reaperArmed;  // the reaper of this thread is registered
    bool gone;         // the reaper has run (thread exit): blocks go to the heap
};
thread_local Lists lists{};

// Gives this thread's kept blocks back to the heap when the thread ends.
struct Reaper {
    void arm() { lists.reaperArmed = true; }
    ~Reaper() {
        Lists& l = lists;
        l.gone = true;
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = l.heads[c]) {
                l.heads[c] = block->next;
                ::operator delete(block, classSize(c));
            }
            l.counts[c] = 0;
        }
    }
};
thread_local Reaper reaper;
#endif

}  // namespace

void* allocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = classOf(size);
#ifndef PE_SMALL_BLOCKS_TO_HEAP
    Lists& l = lists;
    if (FreeBlock* block = l.heads[c]) {  // empty once the thread's reaper has run
        l.heads[c] = block->next;
        --l.counts[c];
        return block;
    }
#endif
    return ::operator new(classSize(c));
}

void deallocate(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t c = classOf(size);
#ifndef PE_SMALL_BLOCKS_TO_HEAP
    Lists& l = lists;
    if (!l.gone && l.counts[c] < kKeptPerClass) {
        if (!l.reaperArmed) reaper.arm();
        auto* free = static_cast<FreeBlock*>(block);
        free->next = l.heads[c];
        l.heads[c] = free;
        ++l.counts[c];
        return;
    }
#endif
    ::operator delete(block, classSize(c));
}

}  // namespace pe::smallblocks
