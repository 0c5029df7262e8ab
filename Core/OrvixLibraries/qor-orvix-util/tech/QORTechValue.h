#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

/// A value as it crosses IQORTechUtility: a plain record, copied as a whole.
class QORTechValue {
public:
    enum class Kind : uint32_t { kInteger = 0, kFloat = 1, kText = 2 };

    static constexpr size_t kMaxTextLength = 255;

    /// The integer 0.
    QORTechValue() = default;
    explicit QORTechValue(int32_t integer);
    explicit QORTechValue(float real);
    /// Cut to kMaxTextLength; null gives the empty text.
    explicit QORTechValue(const char* text);

    bool IsInteger() const { return kind == Kind::kInteger; }
    bool IsFloat() const { return kind == Kind::kFloat; }
    bool IsText() const { return kind == Kind::kText; }

    /// The first four bytes of the payload. Nothing is converted: the reader decides what they mean.
    int32_t Integer() const;
    float Float() const { return std::bit_cast<float>(Integer()); }
    /// Empty for a number.
    const char* Text() const { return IsText() ? payload : ""; }

private:
    Kind kind = Kind::kInteger;
    char payload[kMaxTextLength + 1] = {};
};
static_assert(sizeof(QORTechValue) == 260);
