#pragma once

#include <cstdint>

/// Bends v = drive * x in place: 0.942 v for small signals, a peak just below 1 near |v| = 2, and the straight line
/// 0.249 v from |v| = 4 on, so the result is not bounded.
void orvixSoftClip(float* buf, uint32_t n, float drive);
