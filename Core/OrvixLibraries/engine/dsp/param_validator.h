// Checks a parameter value against a constant description of what it may be.
#pragma once

#include <cstdint>

#include "engine/orvix_results.h"

enum OrvixParamType : uint32_t {
    kOrvixTypeFloatRange = 0,
    kOrvixTypeInt32Range = 1,
    kOrvixTypeInt64Range = 3,
    kOrvixTypeInt32List = 4,
    kOrvixTypeInt64List = 6,
    kOrvixTypeAnything = 7,
    kOrvixTypeText = 8,
};

/// Both ends belong to the range. An integer must also be a multiple of a step above 1; a float's step is not checked.
template <class T>
struct OrvixParamRange {
    T min;
    T max;
    T step;
};

template <class T>
struct OrvixParamList {
    int32_t count;
    const T* values;
};

struct OrvixParamDesc {
    uint32_t type;  ///< An OrvixParamType; it says which member of the union holds. Any other refuses everything.
    int32_t count;  ///< How many values there are to check. A text is one value whatever this says.
    union {
        OrvixParamRange<float> floatRange;
        OrvixParamRange<int32_t> int32Range;
        OrvixParamRange<int64_t> int64Range;
        OrvixParamList<uint32_t> int32List;
        OrvixParamList<uint64_t> int64List;
        int32_t maxTextLength;  ///< Bytes ahead of the terminator.
    };
};

/// kOrvixOk when every value passes, else kOrvixErrArgument.
OrvixResult orvixParamValidate(const void* values, const OrvixParamDesc* desc);
