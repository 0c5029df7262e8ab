// Wide text as stored bytes: UTF-16LE whatever the size of wchar_t. Where wchar_t has 16 bits each one is a code unit;
// where it has 32, a character above U+FFFF takes a surrogate pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr size_t kUtf16UnitBytes = 2;

/// The number of code units that EncodeUtf16() writes for the text.
size_t Utf16Length(std::wstring_view text);

/// Writes kUtf16UnitBytes for each code unit, and no terminator. A wchar_t beyond U+10FFFF becomes U+FFFD.
void EncodeUtf16(std::wstring_view text, uint8_t* out);

/// The units up to the first NUL or the end; an odd last byte is a unit whose high byte is 0. Where wchar_t has 32
/// bits a surrogate pair becomes one character and a lone surrogate stays as it is, so that encoding the text again
/// gives the same bytes.
std::wstring DecodeUtf16(std::span<const uint8_t> bytes);
