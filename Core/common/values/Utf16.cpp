#include "common/values/Utf16.h"

void EncodeUtf16(std::wstring_view text, uint8_t* out) {
    for (const wchar_t unit : text) {
        *out++ = static_cast<uint8_t>(unit);
        *out++ = static_cast<uint8_t>(unit >> 8);
    }
}

std::wstring DecodeUtf16(std::span<const uint8_t> bytes) {
    std::wstring text;
    text.reserve((bytes.size() + 1) / kUtf16UnitBytes);
    for (size_t low = 0; low < bytes.size(); low += kUtf16UnitBytes) {
        const unsigned highByte = low + 1 < bytes.size() ? bytes[low + 1] : 0;
        const auto unit = static_cast<wchar_t>(highByte << 8 | bytes[low]);
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}
