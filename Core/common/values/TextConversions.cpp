#include "common/values/TextConversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>

namespace {

constexpr size_t kConversionFailed = static_cast<size_t>(-1);
constexpr size_t kMaxBytesPerCharacter = 3;
/// A sign, the 309 digits of the largest double, the point and the decimals.
constexpr size_t kMaxFixedLength = 349;

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

/// Runs mbstowcs or wcstombs for at most `limit` characters of output.
template <typename Text, typename Char, typename Converter>
Text Convert(const Char* source, size_t limit, Converter convert) {
    Text text(limit, 0);
    const size_t length = limit == 0 ? 0 : convert(text.data(), source, limit);
    text.resize(length == kConversionFailed ? 0 : length);
    return text;
}

template <typename Char>
bool IsDigit(Char character) {
    return character >= '0' && character <= '9';
}

/// Removes leading white space and one sign; answers whether that was a minus.
template <typename Char>
bool TakeSign(std::basic_string_view<Char>& text) {
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))) {
        text.remove_prefix(1);
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    return negative;
}

template <typename Char>
int32_t ParseInt(std::basic_string_view<Char> text) {
    const bool negative = TakeSign(text);
    const int64_t limit = negative ? -int64_t{kInt32Min} : kInt32Max;
    int64_t magnitude = 0;
    for (size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), limit);
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

/// Tells a number too large for a double from one too small, by the decimal place of its first significant digit.
bool IsTooLarge(std::string_view number) {
    const size_t exponentMark = number.find_first_of("eE");
    const std::string_view digits = number.substr(0, exponentMark);
    const int64_t exponent = exponentMark == std::string_view::npos ? 0 : ParseInt(number.substr(exponentMark + 1));
    const auto point = static_cast<int64_t>(std::min(digits.find('.'), digits.size()));
    const auto firstSignificant = static_cast<int64_t>(digits.find_first_not_of("0."));
    return point - firstSignificant + exponent > 0;
}

}  // namespace

std::wstring NarrowToWide(const std::string& text) {
    return Convert<std::wstring>(text.c_str(), text.size(), std::mbstowcs);
}

std::string WideToNarrow(const std::wstring& text) {
    return Convert<std::string>(text.c_str(), text.size(), std::wcstombs);
}

bool NarrowCStrToWide(const char* text, std::wstring& out) {
    out = Convert<std::wstring>(text, text != nullptr ? std::strlen(text) : 0, std::mbstowcs);
    return !out.empty();
}

bool WideCStrToNarrow(const wchar_t* text, std::string& out) {
    out = Convert<std::string>(text, text != nullptr ? kMaxBytesPerCharacter * std::wcslen(text) : 0, std::wcstombs);
    return !out.empty();
}

bool DoubleToString(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) {
        return false;
    }
    std::array<char, kMaxFixedLength> buffer;
    const std::to_chars_result printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                       std::chars_format::fixed, std::max(decimals, 0));
    if (printed.ec != std::errc()) {
        return false;
    }
    out.assign(buffer.data(), printed.ptr);
    if (decimals <= 0) {
        out += '.';
    }
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') {
        out += '0';
    }
    return true;
}

bool DoubleToWString(std::wstring& out, double value, int decimals) {
    std::string text;
    if (!DoubleToString(text, value, decimals)) {
        return false;
    }
    out.assign(text.begin(), text.end());
    return true;
}

int32_t ParseLeadingInt(std::string_view text) {
    return ParseInt(text);
}

int32_t ParseLeadingInt(std::wstring_view text) {
    return ParseInt(text);
}

double ParseLeadingDouble(std::string_view text) {
    const bool negative = TakeSign(text);
    // from_chars would also take a second sign, "inf" and "nan".
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) {
        return 0.0;
    }
    double magnitude = 0.0;
    const std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (parsed.ec == std::errc::result_out_of_range && IsTooLarge(text.substr(0, parsed.ptr - text.data()))) {
        magnitude = std::numeric_limits<double>::max();
    }
    return negative ? -magnitude : magnitude;
}

int CompareIgnoringCase(std::string_view left, std::string_view right) {
    const auto rank = [](std::string_view text, size_t position) {
        return position < text.size() ? ToLowerAscii(static_cast<unsigned char>(text[position])) : -1;
    };
    size_t position = 0;
    while (position < left.size() && rank(left, position) == rank(right, position)) {
        ++position;
    }
    return rank(left, position) - rank(right, position);
}
