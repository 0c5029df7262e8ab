#include "engine/stages/hard_limiter/gain_curve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kWindow = kOrvixHardLimiterLatency;

constexpr float kRateKept = 0.99F;  // Per block.
constexpr float kRateTaken = 0.01F;
constexpr float kAppliedKept = 0.97F;  // Per sample.
constexpr float kAppliedTaken = 0.03F;
constexpr float kOverloadBackOff = 0.99F;

/// Starts this block's release line. True when it lies above the last one, so that it may overload peaks which have
/// already been passed as harmless.
bool startLine(OrvixGainCurve& curve, float target, float releaseFactor) {
    curve.releaseRate = kRateKept * curve.releaseRate + kRateTaken * (kOrvixBaseReleaseRate * releaseFactor);
    const OrvixGainLine previous = curve.line;
    curve.line = {curve.gain, (target - curve.gain) * curve.releaseRate, 0};
    return curve.line.ahead(1) > previous.ahead(1) ||
           curve.line.ahead(curve.criticalDistance) > previous.ahead(curve.criticalDistance);
}

/// Moves the critical distance on by a sample. It takes a search only when the critical peak has passed or has
/// stopped overloading; without one, the sample that has just entered the window is the only candidate.
void trackCriticalPeak(OrvixGainCurve& curve, OrvixPeakStaircase* staircase, const float* window, bool mustSearch) {
    int32_t& distance = curve.criticalDistance;
    if (distance > 0 && curve.line.overloads(window, distance - 1)) {
        --distance;
    } else if (distance != kWindow) {
        distance = kWindow;
        mustSearch = true;
    }
    if (mustSearch) {
        distance = std::min(distance, orvixPeakStaircaseFindOverload(staircase, window, curve.clock, curve.line));
    }
}

void moveGain(OrvixGainCurve& curve) {
    if (curve.criticalDistance >= kWindow) {
        curve.gain = curve.line.ahead(1);
        ++curve.line.elapsed;
        return;
    }
    curve.gain -= std::abs(OrvixGainLine::kCeiling - curve.gain) / static_cast<float>(curve.criticalDistance + 1);
    curve.line.origin = curve.gain;
    curve.line.elapsed = 0;
}

}  // namespace

void orvixGainCurveRun(OrvixGainCurve* curve, OrvixPeakStaircase* staircase, float target, float releaseFactor,
                       const float* peaks, float* gains, int32_t n) {
    OrvixGainCurve local = *curve;  // Stores to `gains` cannot alias a local, so it stays in registers.
    const bool lineRose = startLine(local, target, releaseFactor);
    for (int32_t k = 0; k < n; ++k) {
        trackCriticalPeak(local, staircase, peaks + k, lineRose && k == 0);
        ++local.clock;
        moveGain(local);
        local.applied = kAppliedTaken * local.gain + kAppliedKept * local.applied;
        gains[k] = local.applied;
        if (local.gain * peaks[k] > 1.0F) {
            local.gain *= kOverloadBackOff;
        }
    }
    *curve = local;
}

void orvixGainCurveSkip(OrvixGainCurve* curve, int32_t n) {
    curve->clock += n;
    curve->criticalDistance = 0;
}
