#include "common/values/Utf16.h"

namespace {

constexpr bool kWideHas32Bits = sizeof(wchar_t) == 4;

constexpr uint32_t kFirstSupplementary = 0x10000;
constexpr uint32_t kLastCharacter = 0x10FFFF;
constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr uint32_t kHighSurrogates = 0xD800;
constexpr uint32_t kLowSurrogates = 0xDC00;
constexpr uint32_t kSurrogateBits = 10;
constexpr uint32_t kSurrogateMask = (1u << kSurrogateBits) - 1;

constexpr bool IsHighSurrogate(uint32_t unit) {
    return (unit & ~kSurrogateMask) == kHighSurrogates;
}

constexpr bool IsLowSurrogate(uint32_t unit) {
    return (unit & ~kSurrogateMask) == kLowSurrogates;
}

/// Calls `emit` with each code unit of the text.
template <typename Emit>
void ForEachUnit(std::wstring_view text, Emit emit) {
    for (const wchar_t character : text) {
        const auto code = static_cast<uint32_t>(character);
        if (!kWideHas32Bits || code < kFirstSupplementary) {
            emit(code);
        } else if (code > kLastCharacter) {
            emit(kReplacementCharacter);
        } else {
            const uint32_t offset = code - kFirstSupplementary;
            emit(kHighSurrogates | offset >> kSurrogateBits);
            emit(kLowSurrogates | (offset & kSurrogateMask));
        }
    }
}

}  // namespace

size_t Utf16Length(std::wstring_view text) {
    size_t length = 0;
    ForEachUnit(text, [&](uint32_t /*unit*/) { ++length; });
    return length;
}

void EncodeUtf16(std::wstring_view text, uint8_t* out) {
    ForEachUnit(text, [&](uint32_t unit) {
        *out++ = static_cast<uint8_t>(unit);
        *out++ = static_cast<uint8_t>(unit >> 8);
    });
}

std::wstring DecodeUtf16(std::span<const uint8_t> bytes) {
    std::wstring text;
    text.reserve((bytes.size() + 1) / kUtf16UnitBytes);
    for (size_t low = 0; low < bytes.size(); low += kUtf16UnitBytes) {
        const unsigned highByte = low + 1 < bytes.size() ? bytes[low + 1] : 0;
        const uint32_t unit = highByte << 8 | bytes[low];
        if (unit == 0) {
            break;
        }
        if (kWideHas32Bits && IsLowSurrogate(unit) && !text.empty() && IsHighSurrogate(text.back())) {
            const uint32_t high = static_cast<uint32_t>(text.back()) & kSurrogateMask;
            text.back() =
                static_cast<wchar_t>(kFirstSupplementary + (high << kSurrogateBits | (unit & kSurrogateMask)));
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}
