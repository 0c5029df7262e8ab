// The designs as the whole records that the engine and the DSPs load. Each is empty when its design is refused.
#pragma once

#include <optional>

#include "engine/orvix_tuning.h"

/// A Butterworth high-pass of order 0 to kOrvixMaxHpfOrder; the words that the order does not need are 0.
std::optional<OrvixHpfRecord> DesignHighPassRecord(float cutoffHz, uint32_t order, uint32_t sampleRate);

std::optional<OrvixCrossoverRecord> DesignCrossoverRecord(float lowHz, float midHz, uint32_t sampleRate);

/// DesignSublumeFilters with the product's voicing: corners at 1000, 500 and 175 Hz and the boost factor 1.5.
std::optional<OrvixSublmFilterBlob> DesignSublumeRecord(int32_t speakerSize, float bassLevel, float hpRatio,
                                                        float extendedBass, uint32_t sampleRate);
