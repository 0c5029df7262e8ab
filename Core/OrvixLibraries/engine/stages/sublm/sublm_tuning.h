// The curves and tables that voice the bass enhancement. `bassGain` is 1 for no boost, and 1.4 at the highest level.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t kOrvixSublmShapes = 4;
inline constexpr float kOrvixSublmShapeSteps = 100.0F;  ///< Table entries per unit of input.

/// The outputs for inputs from -1 to 1, and a 0 that interpolation reads but does not weigh at an input of exactly 1.
using OrvixSublmShapeTable = std::array<float, 202>;

/// For a shape from 1 to 4, each with more even harmonics than the one before.
const OrvixSublmShapeTable& orvixSublmShapeTable(uint32_t shape);

/// Noise far below audibility, on which the filters run during digital silence.
extern const std::array<float, 256> kOrvixSublmFill;

/// For a level from 0 to 1.
float orvixSublmBassGain(float level);

/// The gain that the first look-ahead stage takes off, and that the shelf and the second stage give back.
float orvixSublmMakeup(float bassGain, float cutoffHz);

/// The peak gain of the boost filters, before its correction.
float orvixSublmBoostGain(float bassGain, float cutoffHz, float boostWeight);

/// Takes off the boost what the harmonics of `shape` (0 to 4) add to the band. Inputs are clamped to the table.
float orvixSublmBoostCorrectionDb(uint32_t shape, float bassGain, float cutoffHz, float hrmLevel);
