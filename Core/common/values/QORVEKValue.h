#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/values/QORAnyVal.h"

/// A control's name with its value. Copies clone the value.
class QORVEKValue {
public:
    /// What GetInt() answers for anything that it cannot read.
    static constexpr int32_t kNotANumber = -1;

    QORVEKValue() = default;
    /// Holds a QORAnyValLong.
    QORVEKValue(std::string controlName, int32_t number);
    /// Holds a QORAnyValAString.
    QORVEKValue(std::string controlName, std::string text);
    QORVEKValue(const QORVEKValue& other);
    QORVEKValue(QORVEKValue&&) noexcept = default;
    QORVEKValue& operator=(const QORVEKValue& other);
    QORVEKValue& operator=(QORVEKValue&&) noexcept = default;
    ~QORVEKValue() = default;

    void SetInt(int32_t number);
    void SetString(std::string text);
    /// Stores the text narrowed; the old value stays when that comes out empty.
    void SetWString(const std::wstring& text);

    /// An integer as it is, a float truncated, "Enabled" as 1, "Disabled" as 0, and a text that begins with a digit or
    /// with '-' and a digit as its leading number, truncated and saturated. Everything else is kNotANumber.
    int32_t GetInt() const;
    /// The value as text; empty when there is none.
    std::string GetString() const;
    std::wstring GetWString() const;

    std::wstring GetWName() const;
    /// The name without its slot: what follows the first ':', or all of it.
    std::string GetShortName() const;

    /// These compare the value's text. An object without a value equals nothing.
    bool ValueEquals(const std::string& text) const;
    bool Equals(const QORVEKValue& other) const;

    std::string name;                  ///< Often an APO slot, ':' and the control's own name. Compared exactly.
    std::unique_ptr<QORAnyVal> value;  ///< Null until a value is set.
};
