// Conversion between the engine's sample formats.
#pragma once

#include <cstdint>

#include "engine/orvix.h"

/// What orvixConvertSamples() would answer for one of its two sides: kOrvixErrSampleFormat for an unknown format,
/// kOrvixErrArgument for a null channel.
OrvixResult orvixCheckSamples(void* const* channels, uint32_t format, int32_t channelCount);

/// Converts `frames` samples of each channel and advances the entries of both tables, so that the next call goes on
/// where this one stopped. Strides count samples. An unknown format converts nothing; a null channel in either table
/// ends the call there, with the channels before it converted and advanced (orvixCheckSamples() tells beforehand).
///
/// Floats are truncated towards zero, except that packed 16-bit output is rounded; NaN becomes 0. Narrowing an integer
/// rounds. Everything saturates but kOrvixFormatInt16In32 to kOrvixFormatInt16, which keeps the low half.
OrvixResult orvixConvertSamples(void** src, int32_t srcStride, uint32_t srcFormat, void** dst, int32_t dstStride,
                                uint32_t dstFormat, int32_t channels, int32_t frames);
