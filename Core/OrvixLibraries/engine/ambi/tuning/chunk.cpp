/*
 * Reads and checks the words of tuning chunks without trusting what they claim. Words are fetched
 * by byte offset, and a size word is compared with the enclosing chunk before anything behind it
 * is read. Checks on a child rest on the parent's size word, so the parent must have been checked
 * first.
 */
#include "engine/ambi/tuning/chunk.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/ambi/math/memory.h"

namespace {

constexpr size_t kWordBytes = sizeof(uint32_t);
constexpr size_t kTagOffset = offsetof(AmbiTuningChunk, tag);
constexpr size_t kVersionOffset = sizeof(AmbiTuningChunk);
constexpr uint32_t kExponentBits = 0x7F800000;
constexpr uint32_t kMantissaBits = 0x007FFFFF;

// Copied bytewise, since the address may be unaligned. The caller must have made sure that the
// word is readable.
uint32_t wordAt(const void* chunk, uint64_t offset) {
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const std::byte*>(chunk) + offset, sizeof(word));
    return word;
}

}  // namespace

uint32_t ambiChunkSize(const void* chunk) {
    return wordAt(chunk, 0);
}

QorAmbiResult ambiChunkCheckHeader(const void* chunk, const AmbiChunkFormat& format) {
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(chunk, kWordBytes));
    // The size comes before tag and version, as a shorter chunk may end before those words.
    if (ambiChunkSize(chunk) < format.headerBytes) {
        return kAmbiBadChunkSize;
    }
    if (wordAt(chunk, kTagOffset) != format.tag) {
        return kAmbiBadType;
    }
    return wordAt(chunk, kVersionOffset) == format.version ? kAmbiOk : kAmbiBadVersion;
}

bool ambiChunkHasTagAt(const void* parent, uint64_t offset, uint32_t tag) {
    // The sum is formed in 64 bits, so an offset near 2^32 cannot wrap round and pass.
    return offset + sizeof(AmbiTuningChunk) <= ambiChunkSize(parent) && wordAt(parent, offset + kTagOffset) == tag;
}

const void* ambiChunkChildAt(const void* parent, uint64_t offset, size_t leastBytes) {
    const uint64_t parentSize = ambiChunkSize(parent);
    // Ensures that the child's own size word lies inside the parent before it is read below.
    if (offset + leastBytes > parentSize) {
        return nullptr;
    }
    const std::byte* child = static_cast<const std::byte*>(parent) + offset;
    const uint32_t childSize = ambiChunkSize(child);
    return ambiIsAligned(child, kWordBytes) && childSize >= leastBytes && offset + childSize <= parentSize ? child
                                                                                                           : nullptr;
}

QorAmbiResult ambiCheckFloats(const void* floats, size_t count) {
    // By their bits, which a denormals-are-zero mode cannot disguise, and without an early exit, so that it vectorises.
    uint32_t faults = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t bits = wordAt(floats, i * kWordBytes);
        const uint32_t exponent = bits & kExponentBits;
        faults |= exponent == kExponentBits ? 1 : 0;
        // Zero of either sign passes: 0x80000000 has no mantissa bits, while 0x00000001 is
        // subnormal and counts as a fault.
        faults |= exponent == 0 ? bits & kMantissaBits : 0;
    }
    return faults == 0 ? kAmbiOk : kAmbiBadFloat;
}

float ambiChunkFloat(double value) {
    return std::abs(value) < std::numeric_limits<float>::min() ? 0.0F : static_cast<float>(value);
}
