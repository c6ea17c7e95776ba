// The free lists behind the actions' memory: every size gets a block it can fill whole, blocks
// live side by side untouched by each other, and a block may go back on another thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/SmallBlocks.h"

namespace pe {
namespace {

TEST(SmallBlocksTest, EverySizeGetsAWholeAlignedBlockThatOthersLeaveAlone) {
    struct Held {
        unsigned char* block;
        std::size_t size;
    };
    // Twice round, so that the second round is served from the blocks the first one gave back.
    for (int round = 0; round < 2; ++round) {
        std::vector<Held> held;
        for (std::size_t size = 0; size <= smallblocks::kLargest + 2 * smallblocks::kGranule; ++size) {
            for (int copy = 0; copy < 2; ++copy) {
                auto* block = static_cast<unsigned char*>(smallblocks::allocate(size));
                ASSERT_NE(block, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
                std::memset(block, int(held.size() % 251), size);
                held.push_back({block, size});
            }
        }
        for (std::size_t k = 0; k < held.size(); ++k) {
            const Held& h = held[k];
            for (std::size_t i = 0; i < h.size; ++i)
                ASSERT_EQ(h.block[i], static_cast<unsigned char>(k % 251)) << "size " << h.size << ", byte " << i;
        }
        for (const Held& h : held) smallblocks::deallocate(h.block, h.size);
    }
}

TEST(SmallBlocksTest, ABlockMayGoBackOnAnotherThread) {
    void* block = smallblocks::allocate(40);
    std::thread other([block] {
        smallblocks::deallocate(block, 40);
        void* again = smallblocks::allocate(40);  // that thread's own list
        smallblocks::deallocate(again, 40);
    });
    other.join();
    void* mine = smallblocks::allocate(40);
    EXPECT_NE(mine, nullptr);
    smallblocks::deallocate(mine, 40);
}

}  // namespace
}  // namespace pe
