/*
 * Checks how the bump allocator accounts for alignment padding, and which memory an arena takes
 * first when it has both a caller's block and an allocator.
 */
#include "engine/dsp/allocation.h"

#include <gtest/gtest.h>

#include "support/engine_memory.h"

namespace {

TEST(BumpAlloc, CountsThePaddingAndLeavesARefusalWithoutEffect) {
    OrvixBumpBlock block{0x1003, 24};
    EXPECT_EQ(orvixBumpAlloc(20, nullptr, &block), nullptr);
    EXPECT_EQ(orvixBumpAlloc(0xFFFFFFFF, nullptr, &block), nullptr);
    // Aligning 0x1003 to 0x1008 costs 5 bytes, so 19 is the most that 24 can hold: 5 + 19 = 24,
    // and 0x1008 + 19 = 0x101B.
    EXPECT_EQ(orvixBumpAlloc(19, nullptr, &block), reinterpret_cast<void*>(0x1008));
    EXPECT_EQ(block.next, 0x101BU);
    EXPECT_EQ(block.remaining, 0);
}

TEST(Arena, EachCreateStylePrefersItsOwnSource) {
    test::CallerBlock block(64);
    test::BlockSource source;
    const OrvixAllocator allocator{test::BlockSource::Allocate, nullptr, &source};

    EXPECT_EQ(OrvixArena(block.Get(), 64, allocator.alloc, &source).take(16), orvixAlignUp(block.Get()));
    EXPECT_TRUE(source.requests.empty());

    void* piece = OrvixArena(block.Get(), 64, &allocator).take(16);
    ASSERT_EQ(source.blocks.size(), 1U);
    EXPECT_EQ(piece, orvixAlignUp(source.blocks.back().Get()));

    EXPECT_EQ(OrvixArena(nullptr, 64, nullptr).take(16), nullptr);
}

}  // namespace
