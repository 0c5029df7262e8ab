// Access to the untyped value of a parameter call, which the caller need not have aligned.
#pragma once

#include <cstring>

#include "engine/orvix_results.h"

template <class T>
T orvixReadValue(const void* value) {
    T result;
    std::memcpy(&result, value, sizeof(result));
    return result;
}

template <class T>
void orvixWriteValue(void* out, const T& value) {
    std::memcpy(out, &value, sizeof(value));
}

/// Ends a get that has found its value.
template <class T>
OrvixResult orvixAnswer(void* out, const T& value) {
    orvixWriteValue(out, value);
    return kOrvixOk;
}
