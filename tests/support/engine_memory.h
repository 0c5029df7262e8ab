// Memory for engine objects under test, as awkward as their contracts allow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace test {

/// Exactly `size` bytes of garbage at an odd address, so that a sanitizer sees the first byte too many.
class CallerBlock {
public:
    explicit CallerBlock(size_t size) : bytes(size + 1, 0xFF) {}

    void* Get() { return bytes.data() + 1; }

private:
    std::vector<uint8_t> bytes;
};

/// An allocation callback that hands out such blocks, and fails once `limit` requests have been served.
struct BlockSource {
    static void* Allocate(uint32_t size, void* /*reserved*/, void* context) {
        auto& source = *static_cast<BlockSource*>(context);
        if (source.requests.size() == source.limit) {
            return nullptr;
        }
        source.requests.push_back(size);
        return source.blocks.emplace_back(size).Get();
    }

    size_t limit = SIZE_MAX;
    std::vector<uint32_t> requests;
    std::list<CallerBlock> blocks;
};

}  // namespace test
