// Moves a biquad section to another sample rate.
#pragma once

/// Takes the poles and zeros of `section` (b0, b1, b2, a0, a1, a2) through the bilinear transform at `inRate` and back
/// at `outRate`, without pre-warping. The result, with a0 = 1, goes to `out`, or to `section` when `out` is null.
///
/// False when b0 or a0 is 0, a pole lies at z = -1, or the result is not stable; what was written is then of no use.
bool ambiBiquadRemap(double section[6], double inRate, double outRate, double out[6]);
