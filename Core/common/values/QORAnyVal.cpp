/*
 * Implements the members of the value family once, as templates that choose their branch at
 * compile time from the type id or the held C++ type. GetValue relies on GetSize for the room it
 * needs, and ToWString builds on ToString for everything but text. The instantiations at the end
 * generate the code for each alias in the header.
 */
#include "common/values/QORAnyVal.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "common/values/TextConversions.h"
#include "common/values/Utf16.h"

namespace {

static_assert(std::endian::native == std::endian::little, "Numbers are copied out as they lie in memory.");

constexpr int kFloatDecimals = 8;
constexpr int kDoubleDecimals = 17;

// Both point to string literals, so what GetTypeName and GetTypeNameW hand out stays valid for the
// whole run and is not to be freed.
struct TypeName {
    const char* narrow;
    const wchar_t* wide;
};

/// Indexed by QORAnyValType.
constexpr TypeName kTypeNames[] = {
    {"Long", L"Long"},
    {"Int", L"Int"},
    {"Short", L"Short"},
    {"Float", L"Float"},
    {"Double", L"Double"},
    {"Bool", L"Bool"},
    {"ASCII String", L"ASCII String"},
    {"Wide String", L"Wide String"},
    {"Byte Array Signed", L"Byte Array Signed"},
    {"Byte Array Unsigned", L"Byte Array Unsigned"},
};

template <typename Bytes>
std::string ToHex(const Bytes& bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const auto element : bytes) {
        // The char arrays can hold negative elements, which would give a negative index below. As
        // an unsigned byte, -1 becomes 0xFF and prints as "FF".
        const auto byte = static_cast<uint8_t>(element);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

template <QORAnyValType Type, typename Held>
uint32_t QORAnyValOf<Type, Held>::GetSize() const {
    if constexpr (std::is_arithmetic_v<Held>) {
        return sizeof(Held);
    } else if constexpr (Type == QORAnyValType::kWString) {
        // Counts encoded units, not wchar_t elements, so the size does not depend on the width of
        // wchar_t. A character beyond the basic plane takes two units, which is 4 bytes.
        return static_cast<uint32_t>(Utf16Length(held) * kUtf16UnitBytes);
    } else {
        return static_cast<uint32_t>(held.size());
    }
}

template <QORAnyValType Type, typename Held>
std::unique_ptr<QORAnyVal> QORAnyValOf<Type, Held>::Clone() const {
    // The base class forbids copying, so the clone is constructed afresh from a copy of the held
    // value.
    return std::make_unique<QORAnyValOf>(held);
}

template <QORAnyValType Type, typename Held>
uint32_t QORAnyValOf<Type, Held>::GetValue(void* buffer, uint32_t bufferSize) const {
    const uint32_t size = GetSize();
    // All or nothing: a text of 5 bytes with room for 4 copies nothing. An empty text or array
    // also answers 0, so only GetSize tells it from a buffer that is too small. Leaving early also
    // keeps null pointers of empty arrays away from memcpy.
    if (size == 0 || bufferSize < size) {
        return 0;
    }
    if constexpr (std::is_arithmetic_v<Held>) {
        std::memcpy(buffer, &held, size);
    } else if constexpr (Type == QORAnyValType::kWString) {
        EncodeUtf16(held, static_cast<uint8_t*>(buffer));
    } else {
        std::memcpy(buffer, held.data(), size);
    }
    return size;
}

template <QORAnyValType Type, typename Held>
bool QORAnyValOf<Type, Held>::ToString(std::string& out) const {
    if constexpr (Type == QORAnyValType::kFloat) {
        return DoubleToString(out, held, kFloatDecimals);
    } else if constexpr (Type == QORAnyValType::kDouble) {
        return DoubleToString(out, held, kDoubleDecimals);
    } else if constexpr (Type == QORAnyValType::kWString) {
        // Passed as a C string, so the conversion sees the text up to its first NUL, while the
        // narrow case below copies all of it.
        return WideCStrToNarrow(held.c_str(), out);
    } else if constexpr (Type == QORAnyValType::kAString) {
        out = held;
    } else if constexpr (Type == QORAnyValType::kBool) {
        // Must come before the integral branch, which would also accept the uint8_t and print a
        // held 2 as "2" instead of "1".
        out = held != 0 ? '1' : '0';
    } else if constexpr (std::is_integral_v<Held>) {
        out = std::to_string(held);
    } else {
        out = ToHex(held);
    }
    return true;
}

template <QORAnyValType Type, typename Held>
bool QORAnyValOf<Type, Held>::ToWString(std::wstring& out) const {
    if constexpr (Type == QORAnyValType::kAString) {
        return NarrowCStrToWide(held.c_str(), out);
    } else if constexpr (Type == QORAnyValType::kWString) {
        out = held;
    } else {
        std::string digits;
        if (!ToString(digits)) {
            return false;
        }
        // Widens character by character without a code page, which is enough for the digits of
        // numbers and byte arrays.
        out.assign(digits.begin(), digits.end());
    }
    return true;
}

template <QORAnyValType Type, typename Held>
const char* QORAnyValOf<Type, Held>::GetTypeName() const {
    return kTypeNames[static_cast<size_t>(Type)].narrow;
}

template <QORAnyValType Type, typename Held>
const wchar_t* QORAnyValOf<Type, Held>::GetTypeNameW() const {
    return kTypeNames[static_cast<size_t>(Type)].wide;
}

template <QORAnyValType Type, typename Held>
bool QORAnyValOf<Type, Held>::Equals(const QORAnyVal* other) const {
    // The type ids must match exactly, so a Long 5 and an Int 5 are not equal.
    const QORAnyValOf* same = other != nullptr ? other->As<QORAnyValOf>() : nullptr;
    if (same == nullptr) {
        return false;
    }
    if constexpr (Type == QORAnyValType::kAString || Type == QORAnyValType::kWString) {
        // Only the other side is cut, so the order of the operands can matter: "ab" equals
        // "ab\0c", but "ab\0c" does not equal "ab", nor even itself.
        const std::basic_string_view upToFirstNul(same->held.c_str());
        return held == upToFirstNul;
    } else {
        // Compares what is held, not what it means: Bools of 1 and 2 differ though both are true,
        // and a NaN differs from itself.
        return held == same->held;
    }
}

// The templates are defined in this source file, so a new alias in the header needs its line here
// too, or its users will not link.
template class QORAnyValOf<QORAnyValType::kLong, int32_t>;
template class QORAnyValOf<QORAnyValType::kInt, int32_t>;
template class QORAnyValOf<QORAnyValType::kShort, int16_t>;
template class QORAnyValOf<QORAnyValType::kFloat, float>;
template class QORAnyValOf<QORAnyValType::kDouble, double>;
template class QORAnyValOf<QORAnyValType::kBool, uint8_t>;
template class QORAnyValOf<QORAnyValType::kAString, std::string>;
template class QORAnyValOf<QORAnyValType::kWString, std::wstring>;
template class QORAnyValOf<QORAnyValType::kBinaryC, std::vector<char>>;
template class QORAnyValOf<QORAnyValType::kBinaryUC, std::vector<unsigned char>>;
