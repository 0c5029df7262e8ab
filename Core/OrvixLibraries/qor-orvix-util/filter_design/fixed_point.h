// The one rounding rule of the host and the DSP offload: half away from zero, with saturation.
#pragma once

#include <cstdint>
#include <span>

#include "common/values/Saturation.h"

/// `value` as a word with `shift` integer bits, the sign among them: value * 2^(32 - shift) in single precision,
/// rounded and saturated.
int32_t QuantizeFixed32(float value, int32_t shift);

/// The same for a 16-bit word: value * 2^(16 - shift).
int16_t QuantizeFixed16(float value, int32_t shift);

/// The integer bits, sign included, that a word needs to hold `value`: 2 for 1.0, 1 for -1.0, 0 for 0.3.
int32_t IntegerBits(float value);

/// The largest magnitude; 0 for no values.
float MaxAbs(std::span<const float> values);

/// The sum of the magnitudes, added in index order.
float SumAbs(std::span<const float> values);

/// Writes a group of coefficients that share one shift: the shift that the largest of them needs (at least
/// `minimumShift`), then a word for each. Answers the position after the group.
int32_t* QuantizeGroup(std::span<const float> values, int32_t* out, int32_t minimumShift = 0);
