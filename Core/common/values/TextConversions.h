// Conversions between narrow text, wide text and numbers. Narrow and wide text are converted in the C runtime's current
// locale and end at their first NUL; numbers read and print the same in every locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Empty when the text cannot be converted.
std::wstring NarrowToWide(const std::string& text);
/// Empty when the text cannot be converted. The result has at most one byte per character of `text`.
std::string WideToNarrow(const std::wstring& text);

/// Replace `out` and answer whether it is not empty.
bool NarrowCStrToWide(const char* text, std::wstring& out);
bool WideCStrToNarrow(const wchar_t* text, std::string& out);

/// Fixed notation rounded to `decimals` places, trailing zeros dropped down to one fraction digit: "100.0", "-0.25".
/// False, with `out` untouched, for an infinity, a NaN or a text too long (17 decimals always fit).
bool DoubleToString(std::string& out, double value, int decimals);
bool DoubleToWString(std::wstring& out, double value, int decimals);

/// The leading decimal integer, after white space and a sign, saturated to 32 bits; 0 when there is none.
int32_t ParseLeadingInt(std::string_view text);
int32_t ParseLeadingInt(std::wstring_view text);

/// The leading decimal number with its fraction and exponent, after white space and a sign; 0 when there is none.
/// Always finite: a number too large for a double gives the largest one.
double ParseLeadingDouble(std::string_view text);

/// Lowers A to Z and nothing else.
template <typename Char>
constexpr Char ToLowerAscii(Char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<Char>(character - 'A' + 'a') : character;
}

/// Raises a to z and nothing else.
inline std::wstring ToUpperAscii(std::wstring text) {
    for (wchar_t& character : text) {
        if (character >= L'a' && character <= L'z') {
            character -= L'a' - L'A';
        }
    }
    return text;
}

/// Whether `part` occurs in `text`, case counting; an empty part always does.
inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
inline bool Contains(std::wstring_view text, std::wstring_view part) {
    return text.find(part) != std::wstring_view::npos;
}

/// Negative, 0 or positive as `left` sorts before, with or after `right` once A to Z are lowered.
int CompareIgnoringCase(std::string_view left, std::string_view right);
