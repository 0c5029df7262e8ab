// Wide text as stored bytes: UTF-16LE whatever the size of wchar_t, each wchar_t being one code unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr size_t kUtf16UnitBytes = 2;

/// Writes kUtf16UnitBytes for each character, and no terminator.
void EncodeUtf16(std::wstring_view text, uint8_t* out);

/// The units up to the first NUL or the end; an odd last byte is a unit whose high byte is 0.
std::wstring DecodeUtf16(std::span<const uint8_t> bytes);
