// What all tuning chunks share: little-endian 32-bit words that begin with the chunk's byte size and a four-letter tag.
//
// The caller vouches that as many bytes are readable as the outermost size word says. Nothing here or in the code that
// builds on it reads further, whatever the other words claim.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/math/result.h"

/// The start of every chunk. A version word follows in all but RPAN.
struct AmbiTuningChunk {
    uint32_t size;  ///< Bytes of the whole chunk.
    uint32_t tag;
};

constexpr uint32_t ambiTag(const char (&letters)[5]) {
    return static_cast<uint32_t>(letters[0] | letters[1] << 8 | letters[2] << 16 | letters[3] << 24);
}

/// One kind of chunk.
struct AmbiChunkFormat {
    uint32_t tag;
    uint32_t version;
    uint32_t headerBytes;  ///< The fixed words, and so the least size.
};

/// The size word; `chunk` need not be aligned.
uint32_t ambiChunkSize(const void* chunk);

/// Checks, in this order: null, word alignment, least size, tag, version.
QorAmbiResult ambiChunkCheckHeader(const void* chunk, const AmbiChunkFormat& format);

/// Whether a sub-chunk with this tag begins `offset` bytes into `parent`.
bool ambiChunkHasTagAt(const void* parent, uint64_t offset, uint32_t tag);

/// The record `offset` bytes into `parent` that begins with its own size word. Null unless it is word-aligned, at least
/// `leastBytes` long and wholly inside the parent.
const void* ambiChunkChildAt(const void* parent, uint64_t offset, size_t leastBytes);

template <typename Child>
const Child* ambiChunkChild(const void* parent, uint64_t offset) {
    return static_cast<const Child*>(ambiChunkChildAt(parent, offset, sizeof(Child)));
}

/// The data that follows a record, or an array of `count` of them.
template <typename Data, typename Record>
const Data* ambiDataBehind(const Record* record, size_t count = 1) {
    return reinterpret_cast<const Data*>(record + count);
}

template <typename Data, typename Record>
Data* ambiDataBehind(Record* record, size_t count = 1) {
    return reinterpret_cast<Data*>(record + count);
}

/// kAmbiBadFloat unless each of the `count` floats is finite and not subnormal.
QorAmbiResult ambiCheckFloats(const void* floats, size_t count);

/// `value` as a float that a chunk may hold: what would be subnormal becomes 0.
float ambiChunkFloat(double value);
