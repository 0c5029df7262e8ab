// Moving fixed-layout records to and from the bytes that a driver exchanges. All records are little-endian.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little);

using DspBytes = std::vector<uint8_t>;
using DspByteView = std::span<const uint8_t>;

/// The bytes of `record`, which must outlive the view.
template <typename Record>
DspByteView BytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<const uint8_t*>(&record), sizeof(Record)};
}

template <typename First, typename Second>
bool SameBytes(const First& first, const Second& second) {
    static_assert(sizeof(First) == sizeof(Second));
    return std::equal(BytesOf(first).begin(), BytesOf(first).end(), BytesOf(second).begin());
}

/// The record at the start of `bytes`; whatever they are too short for is zero.
template <typename Record>
Record ReadRecord(DspByteView bytes) {
    std::array<uint8_t, sizeof(Record)> image{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
    return std::bit_cast<Record>(image);
}

/// The parts one after the other.
DspBytes JoinBytes(std::initializer_list<DspByteView> parts);

/// The form in which both drivers carry a parameter block: a 32-bit size, the block, and zeros up to `capacity` bytes
/// of data. Nothing when the block is larger than that.
std::optional<DspBytes> MakeSizedPayload(DspByteView block, size_t capacity);

/// The block inside such a payload; nothing when its size word claims more than `reply` holds.
std::optional<DspByteView> ReadSizedPayload(DspByteView reply);

/// The start of a reply that lists records (KSMULTIPLE_ITEM).
struct DspListHeader {
    uint32_t size;  ///< Of the whole reply, in bytes.
    uint32_t count;
};
static_assert(sizeof(DspListHeader) == 8);

/// The records that follow a `DspListHeader`; nothing when its size or count claims more than `reply` holds.
template <typename Record>
std::optional<std::vector<Record>> ReadRecordList(DspByteView reply) {
    if (reply.size() < sizeof(DspListHeader)) {
        return std::nullopt;
    }
    const auto header = ReadRecord<DspListHeader>(reply);
    const DspByteView body = reply.subspan(sizeof(DspListHeader));
    if (header.size > reply.size() || header.count > body.size() / sizeof(Record)) {
        return std::nullopt;
    }
    std::vector<Record> records;
    records.reserve(header.count);
    for (size_t i = 0; i < header.count; ++i) {
        records.push_back(ReadRecord<Record>(body.subspan(i * sizeof(Record))));
    }
    return records;
}

/// A GUID, for the code that builds without Windows headers.
struct DspGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    std::array<uint8_t, 8> data4;

    bool operator==(const DspGuid&) const = default;
};
static_assert(sizeof(DspGuid) == 16);

/// Flags of a kernel-streaming property request (KSPROPERTY_TYPE_).
constexpr uint32_t kKsGet = 1;
constexpr uint32_t kKsSet = 2;
constexpr uint32_t kKsTopology = 0x10000000;

/// The start of every kernel-streaming property request (KSPROPERTY).
struct KsRequestHeader {
    DspGuid set;
    uint32_t id;
    uint32_t flags;
};
static_assert(sizeof(KsRequestHeader) == 24);

/// One call to a driver: the property buffer, and the data buffer with what it holds before the call.
struct KsExchange {
    DspBytes property;
    DspBytes data;
};
