/*
 * Checks the raw values of a parameter against a descriptor, whose type tag selects the rule that
 * each value has to satisfy. Numbers are read one at a time at multiples of their size, so the
 * memory must hold what the tag says. The first value that fails settles the answer.
 */
#include "engine/dsp/param_validator.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "engine/dsp/param_value.h"

namespace {

template <class T>
bool allows(const OrvixParamRange<T>& range, T value) {
    if constexpr (std::is_integral_v<T>) {
        // Steps count from 0 and not from min: with min 5 and step 10, 10 passes and 15 does not.
        // A step of 0 never reaches the division.
        if (range.step > 1 && value % range.step != 0) {
            return false;
        }
    }
    return value >= range.min && value <= range.max;
}

template <class T>
bool allows(const OrvixParamList<T>& list, T value) {
    // A negative count acts as an empty list, which allows no value.
    const T* end = list.values + std::max(list.count, 0);
    return std::find(list.values, end, value) != end;
}

template <template <class> class Rule, class T>
bool allowsAll(const Rule<T>& rule, const void* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (!allows(rule, orvixReadValue<T>(static_cast<const std::byte*>(values) + i * sizeof(T)))) {
            return false;
        }
    }
    return true;
}

bool endsWithin(const char* text, int32_t maxLength) {
    // The terminator may lie at index maxLength itself, so a limit of 4 accepts four characters
    // and reads at most five. The 64-bit counter can pass even the largest limit without overflow.
    for (int64_t length = 0; length <= maxLength; ++length) {
        if (text[length] == '\0') {
            return true;
        }
    }
    return false;
}

bool passes(const void* values, const OrvixParamDesc& desc) {
    switch (desc.type) {
        case kOrvixTypeFloatRange:
            return allowsAll(desc.floatRange, values, desc.count);
        case kOrvixTypeInt32Range:
            return allowsAll(desc.int32Range, values, desc.count);
        case kOrvixTypeInt64Range:
            return allowsAll(desc.int64Range, values, desc.count);
        case kOrvixTypeInt32List:
            return allowsAll(desc.int32List, values, desc.count);
        case kOrvixTypeInt64List:
            return allowsAll(desc.int64List, values, desc.count);
        case kOrvixTypeAnything:
            return true;
        case kOrvixTypeText:
            return endsWithin(static_cast<const char*>(values), desc.maxTextLength);
        default:
            return false;
    }
}

}  // namespace

OrvixResult orvixParamValidate(const void* values, const OrvixParamDesc* desc) {
    return passes(values, *desc) ? kOrvixOk : kOrvixErrArgument;
}
