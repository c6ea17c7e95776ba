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

struct Lists {
    FreeBlock* heads[kClasses] = {};
    std::size_t counts[kClasses] = {};
    ~Lists();
};

thread_local bool listsGone = false;  // this thread's lists have been destroyed (thread exit)
thread_local Lists lists;

Lists::~Lists() {
    listsGone = true;
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* block = heads[c]) {
            heads[c] = block->next;
            ::operator delete(block, classSize(c));
        }
        counts[c] = 0;
    }
}
#endif

}  // namespace

void* allocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = classOf(size);
#ifndef PE_SMALL_BLOCKS_TO_HEAP
    if (!listsGone) {
        if (FreeBlock* block = lists.heads[c]) {
            lists.heads[c] = block->next;
            --lists.counts[c];
            return block;
        }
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
    if (!listsGone && lists.counts[c] < kKeptPerClass) {
        auto* free = static_cast<FreeBlock*>(block);
        free->next = lists.heads[c];
        lists.heads[c] = free;
        ++lists.counts[c];
        return;
    }
#endif
    ::operator delete(block, classSize(c));
}

}  // namespace pe::smallblocks
