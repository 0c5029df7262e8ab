// The filters of the Sublume bass enhancement, in the fixed-point form that the engine and the Intel DSP load.
#pragma once

#include "qor-orvix-util/filter_design/design_common.h"

/// Eleven groups of {shift, coefficients}, then the seven inputs of the design: an OrvixSublmFilterBlob.
constexpr size_t kSublumeWords = 63;

/// Writes kSublumeWords and answers kDesignOk. Answers kDesignRefused, with `out` untouched, unless the speaker size is
/// 40 to 600 Hz, the three levels are 0 to 1 and the rate is 32000, 44100 or 48000 Hz. `lowPassRatio` is a multiple of
/// the speaker size. `scratch` holds a SublumeFloatDesign and 7 bytes for its alignment.
int32_t DesignSublumeFilters(int32_t speakerSize, float bassLevel, float hpRatio, float extendedBass,
                             uint32_t sampleRate, int32_t* out, float lowPassRatio, float lowPassHz, float highPassHz,
                             float boostFactor, float reserved, void* scratch);
