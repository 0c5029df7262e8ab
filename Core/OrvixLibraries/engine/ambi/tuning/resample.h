// Moves FIR responses to another sample rate by band-limited interpolation, in double precision.
//
// The samples keep their height, so a response's gain changes by outRate / inRate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/tuning/sinc_table.h"

/// outLength = ceil(outRate / inRate * inLength).
QorAmbiResult ambiResampleLength(double inRate, uint32_t inLength, double outRate, uint32_t* outLength);

/// `outLength` must be what ambiResampleLength gives, and `out` must not be `in`. No tap comes out subnormal.
QorAmbiResult ambiResampleFir(const AmbiSincTable* table, double inRate, uint32_t inLength, const float* in,
                              double outRate, uint32_t outLength, float* out);

/// ambiResampleFir for `firCount` responses that lie back to back, each result starting `outStride` floats after the
/// one before. They share the table lookups, which are most of the work.
QorAmbiResult ambiResampleFirs(const AmbiSincTable* table, double inRate, uint32_t inLength, const float* in,
                               double outRate, uint32_t outLength, float* out, size_t outStride, size_t firCount);
