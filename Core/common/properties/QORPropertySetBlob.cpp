#include "common/properties/QORPropertySetBlob.h"

#include <algorithm>
#include <cstring>

#include "common/values/Utf16.h"

namespace {

using Bytes = std::span<const uint8_t>;

constexpr uint32_t kMaxNameBytes = 2048;
constexpr uint32_t kMaxTypeBytes = 1024;

struct RecordHeader {
    /// Summed in 64 bits, where hostile lengths cannot wrap.
    uint64_t RecordSize() const { return uint64_t{sizeof(RecordHeader)} + nameBytes + typeLen + valueBytes; }

    bool IsWellFormed() const {
        return nameBytes >= 1 && nameBytes <= kMaxNameBytes && typeLen >= 1 && typeLen <= kMaxTypeBytes &&
               valueBytes >= 1;
    }

    uint32_t nameBytes;
    uint32_t typeLen;
    uint32_t valueBytes;
};
static_assert(sizeof(RecordHeader) == 12);

/// Null when the field is too short; extra bytes are ignored.
template <typename Member>
std::unique_ptr<QORAnyVal> ReadNumber(Bytes field) {
    typename Member::HeldType number{};
    if (field.size() < sizeof(number)) {
        return nullptr;
    }
    std::memcpy(&number, field.data(), sizeof(number));
    return std::make_unique<Member>(number);
}

std::unique_ptr<QORAnyVal> ReadValue(QORAnyValType type, Bytes field) {
    switch (type) {
        case QORAnyValType::kLong:
            return ReadNumber<QORAnyValLong>(field);
        case QORAnyValType::kInt:
            return ReadNumber<QORAnyValInt>(field);
        case QORAnyValType::kShort:
            return ReadNumber<QORAnyValShort>(field);
        case QORAnyValType::kFloat:
            return ReadNumber<QORAnyValFloat>(field);
        case QORAnyValType::kDouble:
            return ReadNumber<QORAnyValDouble>(field);
        case QORAnyValType::kBool:
            return ReadNumber<QORAnyValBool>(field);
        case QORAnyValType::kAString:
            return std::make_unique<QORAnyValAString>(
                std::string(field.begin(), std::find(field.begin(), field.end(), 0)));
        case QORAnyValType::kWString:
            return std::make_unique<QORAnyValWString>(DecodeUtf16(field));
        case QORAnyValType::kBinaryC:
            return std::make_unique<QORAnyValBinaryC>(field.data(), static_cast<uint32_t>(field.size()));
        case QORAnyValType::kBinaryUC:
            return std::make_unique<QORAnyValBinaryUC>(field.data(), static_cast<uint32_t>(field.size()));
        default:
            return nullptr;
    }
}

/// Splits `count` bytes off the front.
Bytes Take(Bytes& bytes, size_t count) {
    const Bytes front = bytes.first(count);
    bytes = bytes.subspan(count);
    return front;
}

}  // namespace

bool IsStorable(const QORPropertyEntry& entry) {
    return !entry.name.empty() && Utf16Length(entry.name) <= kMaxNameBytes / kUtf16UnitBytes && entry.value &&
           entry.value->GetSize() != 0;
}

bool AppendPropertyRecord(const QORPropertyEntry& entry, QORPropertySetBlob& blob) {
    if (!IsStorable(entry)) {
        return false;
    }
    const RecordHeader header = {.nameBytes = static_cast<uint32_t>(Utf16Length(entry.name) * kUtf16UnitBytes),
                                 .typeLen = 1,
                                 .valueBytes = entry.value->GetSize()};
    const size_t start = blob.size();
    blob.resize(start + header.RecordSize());

    uint8_t* const name = &blob[start + sizeof(header)];
    uint8_t* const type = name + header.nameBytes;
    std::memcpy(&blob[start], &header, sizeof(header));
    EncodeUtf16(entry.name, name);
    *type = static_cast<uint8_t>(entry.value->GetType());
    entry.value->GetValue(type + header.typeLen, header.valueBytes);
    return true;
}

bool ReadPropertyRecords(std::span<const uint8_t> blob, QORPropertyEntries& entries) {
    while (blob.size() >= sizeof(RecordHeader)) {
        RecordHeader header{};
        std::memcpy(&header, blob.data(), sizeof(header));
        if (!header.IsWellFormed() || header.RecordSize() > blob.size()) {
            return false;
        }
        Take(blob, sizeof(header));
        std::wstring name = DecodeUtf16(Take(blob, header.nameBytes));
        const auto type = static_cast<QORAnyValType>(Take(blob, header.typeLen).front());
        std::unique_ptr<QORAnyVal> value = ReadValue(type, Take(blob, header.valueBytes));
        if (!name.empty() && value) {
            entries.push_back({std::move(name), std::move(value)});
        }
    }
    return blob.empty();
}
