// The EQ fold: a filter that undoes what the crosstalk canceller does to the magnitude of a sound that is the same on
// both channels, written into the centre channel of a raw spatial tuning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/math/result.h"

constexpr uint32_t kAmbiEqFoldLength = 1024;  ///< Samples of a response.
constexpr size_t kAmbiEqFoldWorkspaceBytes = 16384;

/// Sets `*rctc` to the canceller inside an RDEV. Having none is no failure: `*rctc` is then null.
QorAmbiResult ambiTuningFindCrosstalkChunk(const void* rdev, const uint32_t** rctc);

QorAmbiResult ambiEqFoldGetWorkspaceSize(size_t* bytes);

/// Validates an RCTC and writes the minimum-phase inverse of its response, limited to 100 dB above its least gain.
/// `response` and `workspace` are 32-byte aligned. A canceller that has no finite inverse gives kAmbiBadFloat.
QorAmbiResult ambiEqFoldBuildResponse(float* response, const void* rctc, void* workspace);

/// Replaces the ear filters of the centre channel in filter set 2 by responses of `length` samples; a null response
/// leaves its ear alone. A failure changes nothing.
QorAmbiResult ambiEqFoldReplace(void* spac, uint32_t length, const float* left, const float* right);

/// Like ambiEqFoldReplace, but convolves the filters with the responses. They keep their length.
QorAmbiResult ambiEqFoldConvolve(void* spac, uint32_t length, const float* left, const float* right);
