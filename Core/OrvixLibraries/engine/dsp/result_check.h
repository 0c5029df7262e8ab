#pragma once

#include "engine/orvix_results.h"

/// Leaves the calling function with the result of `call` when that is an error. A warning passes.
#define ORVIX_RETURN_IF_FAILED(call)                                   \
    do {                                                               \
        if (const OrvixResult orvixResult = (call); orvixResult < 0) { \
            return orvixResult;                                        \
        }                                                              \
    } while (false)
