/*
 * Hands out aligned memory either by advancing through a caller's block or by asking a callback,
 * with the constructors choosing the source and `take` hiding the difference.
 */
#include "engine/dsp/allocation.h"

void* orvixBumpAlloc(uint32_t size, void* /*reserved*/, void* bumpBlock) {
    auto& block = *static_cast<OrvixBumpBlock*>(bumpBlock);
    void* piece = orvixAlignUp(reinterpret_cast<void*>(block.next));
    // Padding plus size, in 64 bits so that a large size cannot wrap. With next = 1003 and size =
    // 10 the piece starts at 1008 and need is 15.
    const int64_t need = static_cast<int64_t>(reinterpret_cast<uintptr_t>(piece) - block.next) + size;
    if (block.remaining < need) {
        return nullptr;
    }
    block.remaining -= static_cast<int32_t>(need);
    block.next += need;
    return piece;
}

OrvixArena::OrvixArena(void* block, uint32_t blockSize, OrvixAllocFn alloc, void* ctx) {
    if (block != nullptr) {
        bump = {reinterpret_cast<uintptr_t>(block), static_cast<int32_t>(blockSize)};
    } else {
        callback = {alloc, nullptr, ctx};
    }
}

OrvixArena::OrvixArena(void* block, uint32_t blockSize, const OrvixAllocator* allocator)
    : OrvixArena(allocator != nullptr ? OrvixArena(nullptr, 0, allocator->alloc, allocator->ctx)
                                      : OrvixArena(block, blockSize, nullptr, nullptr)) {}

void* OrvixArena::take(uint32_t bytes) {
    if (callback.alloc != nullptr) {
        // The slack leaves room to move up to an aligned address. Null stays null when aligned.
        return orvixAlignUp(callback.alloc(bytes + kOrvixAlignment, nullptr, callback.ctx));
    }
    return orvixBumpAlloc(bytes, nullptr, &bump);
}
