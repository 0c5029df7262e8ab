/*
 * Keeps a control's name together with one owned value, which may be absent, and converts that
 * value on demand. The setters replace the whole value object, storing numbers as Long and texts
 * as ASCII strings. The getters convert from whatever type is held, and both comparisons work on
 * the text that GetString gives.
 */
#include "common/values/QORVEKValue.h"

#include <utility>

#include "common/values/Saturation.h"
#include "common/values/TextConversions.h"

namespace {

int32_t TextToInt(const std::string& text) {
    if (text == "Enabled") {
        return 1;
    }
    if (text == "Disabled") {
        return 0;
    }
    // Indexing a std::string at its size yields NUL, so "" and "-" need no check of their own and
    // end up as kNotANumber. So do "+5", ".5" and " 5", as none has a digit at this place.
    const char firstDigit = text[text.starts_with('-') ? 1 : 0];
    if (firstDigit < '0' || firstDigit > '9') {
        return QORVEKValue::kNotANumber;
    }
    // An exponent counts only in a text that has a point: "1.5e2" is 150, but "1e3" is 1.
    return text.find('.') != std::string::npos ? TruncateSaturated<int32_t>(ParseLeadingDouble(text))
                                               : ParseLeadingInt(text);
}

}  // namespace

QORVEKValue::QORVEKValue(std::string controlName, int32_t number) : name(std::move(controlName)) {
    SetInt(number);
}

QORVEKValue::QORVEKValue(std::string controlName, std::string text) : name(std::move(controlName)) {
    SetString(std::move(text));
}

QORVEKValue::QORVEKValue(const QORVEKValue& other)
    : name(other.name), value(other.value ? other.value->Clone() : nullptr) {}

QORVEKValue& QORVEKValue::operator=(const QORVEKValue& other) {
    // Copies first and then moves the copy in, so self-assignment works and a copy that throws
    // leaves this object as it was.
    return *this = QORVEKValue(other);
}

void QORVEKValue::SetInt(int32_t number) {
    value = std::make_unique<QORAnyValLong>(number);
}

void QORVEKValue::SetString(std::string text) {
    value = std::make_unique<QORAnyValAString>(std::move(text));
}

void QORVEKValue::SetWString(const std::wstring& text) {
    // A failed conversion keeps the old value. An empty text counts as failed, so it does not
    // clear anything.
    if (std::string narrow; WideCStrToNarrow(text.c_str(), narrow)) {
        SetString(std::move(narrow));
    }
}

int32_t QORVEKValue::GetInt() const {
    switch (value ? value->GetType() : QORAnyValType::kUnset) {
        case QORAnyValType::kLong:
            return value->As<QORAnyValLong>()->Get();
        case QORAnyValType::kInt:
            return value->As<QORAnyValInt>()->Get();
        case QORAnyValType::kFloat:
            return TruncateSaturated<int32_t>(value->As<QORAnyValFloat>()->Get());
        case QORAnyValType::kAString:
            return TextToInt(value->As<QORAnyValAString>()->Get());
        // Short, Double, Bool, wide text and byte arrays end here, as does a missing value.
        default:
            return kNotANumber;
    }
}

std::string QORVEKValue::GetString() const {
    std::string text;
    if (value) {
        value->ToString(text);
    }
    return text;
}

std::wstring QORVEKValue::GetWString() const {
    return NarrowToWide(GetString());
}

std::wstring QORVEKValue::GetWName() const {
    return NarrowToWide(name);
}

std::string QORVEKValue::GetShortName() const {
    const size_t colon = name.find(':');
    // Cuts at the first colon only: "a:b:c" gives "b:c", and "a:" gives an empty text.
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

bool QORVEKValue::ValueEquals(const std::string& text) const {
    return value && GetString() == text;
}

bool QORVEKValue::Equals(const QORVEKValue& other) const {
    // A Long 1 equals the text "1" but not "Enabled", although GetInt answers 1 for all three. Two
    // objects without a value are unequal even under the same name.
    return name == other.name && other.value && ValueEquals(other.GetString());
}
