/*
 * Brings peaks down to a ceiling with a gain that starts to fall one segment before the loud
 * samples come out. A block is measured in segments, written to the delay line one segment late,
 * and multiplied there by a gain that the channels share, taken from a moving average of a peak
 * envelope. A clip at the ceiling ends the path. The delay line, the last peak and the envelope
 * ring carry over from block to block. A reset must come first, because processing divides by the
 * segment length that it sets.
 */
#include "engine/stages/peak_limiter.h"

#include <algorithm>
#include <bit>

#include "engine/dsp/levels.h"
#include "engine/dsp/vector_ops.h"

namespace {

/// One-pole factors for about 0.1, 50 and 100 ms.
struct RateConstants {
    int32_t segmentLength;
    // The coefficients are kept as the bit patterns of floats, and setRate turns them back with
    // bit_cast, so no decimal conversion rounds them.
    uint32_t attackBits;
    uint32_t slowAttackBits;
    uint32_t releaseBits;
};
constexpr RateConstants k48k = {32, 0x3E4093C4, 0x39DA6800, 0x395A7000};
constexpr RateConstants k96k = {64, 0x3DCA9920, 0x395A7000, 0x38DA8000};
constexpr RateConstants k192k = {128, 0x3D4FDF80, 0x38DA8000, 0x385A8000};

constexpr float kThresholdShare = 0.99F;
constexpr float kSteepRise = 2.0F;
constexpr float kModerateRise = 1.414F;

/// The envelope is kept in whole steps of 2^-23.
constexpr float kStepsPerUnit = 8388608.0F;

/// Peaks count as this at most, which keeps the envelope's steps within 32 bits. The clip deals with the rest.
constexpr float kLargestPeak = 255.0F;

void clearHistory(OrvixPeakLimiter& limiter) {
    limiter.delayLine = {};
    limiter.lastSegmentPeak = 0.0F;
    limiter.segmentPeaks = {};
    limiter.envelopeRing = {};
    limiter.envelopeSum = 0.0F;
}

OrvixResult setRate(OrvixPeakLimiter* limiter, const RateConstants& constants) {
    if (limiter == nullptr) {
        return kOrvixErrNoMemory;
    }
    if (limiter->segmentLength != constants.segmentLength) {
        clearHistory(*limiter);  // The sum would otherwise keep entries that have left the ring, for good.
    }
    limiter->segmentLength = constants.segmentLength;
    limiter->averageLength = constants.segmentLength;
    limiter->attackCoef = std::bit_cast<float>(constants.attackBits);
    limiter->slowAttackCoef = std::bit_cast<float>(constants.slowAttackBits);
    limiter->releaseCoef = std::bit_cast<float>(constants.releaseBits);
    return kOrvixOk;
}

void applyDivisor(OrvixPeakLimiter& limiter) {
    limiter.appliedDivisor = limiter.headroomDivisor == 0.0F ? 1.0F : limiter.headroomDivisor;
    limiter.ceiling = 1.0F / limiter.appliedDivisor;
    limiter.kneeCeiling = limiter.ceiling;
    // Gain reduction begins slightly below the ceiling: a divisor of 2 gives a ceiling of 0.5 and
    // a threshold of 0.495.
    limiter.threshold = kThresholdShare * limiter.ceiling;
}

void measureSegments(OrvixPeakLimiter& limiter, float* const* buffers, int32_t channels, int32_t segments) {
    const int32_t length = limiter.segmentLength;
    for (int32_t segment = 0; segment < segments; ++segment) {
        float peak = 0.0F;
        for (int32_t c = 0; c < channels; ++c) {
            peak = std::max(peak, orvixPeak(buffers[c] + segment * length, length));
        }
        peak = std::min(peak, kLargestPeak);
        // Output segment s carries input segment s - 1, so the larger of the two peaks lets the
        // gain react early: when 0.2 is followed by 0.9, the quiet segment already sees 0.9. The
        // last peak is kept for the first segment of the next block.
        limiter.segmentPeaks[segment] = std::max(peak, limiter.lastSegmentPeak);
        limiter.lastSegmentPeak = peak;
    }
}

/// Moves the envelope towards `peak` for one segment, and gives its running sum at each sample. The next segment starts
/// from a fresh sum: on a periodic signal the rounding errors repeat, and would add up without bound.
void followEnvelope(OrvixPeakLimiter& limiter, float peak, float* sums) {
    const float peakSteps = peak * kStepsPerUnit;
    const float thresholdSteps = limiter.threshold * kStepsPerUnit;
    // The last ring entry is the newest envelope value, and must be read before the loop
    // overwrites the ring.
    float steps = limiter.envelopeRing[limiter.segmentLength - 1] * kStepsPerUnit;
    float sum = limiter.envelopeSum;
    float freshSum = 0.0F;
    const auto moveBy = [&](float coef) { return (1.0F - coef) * steps + coef * peakSteps; };

    for (int32_t k = 0; k < limiter.segmentLength; ++k) {
        float next;
        // The fast attack serves a peak above twice the envelope, or one above both the envelope
        // and the threshold. Below the threshold, a peak over 1.414 times the envelope rises
        // slowly, and smaller rises share the release rate with falls.
        if (peakSteps > kSteepRise * steps || peakSteps > std::max(thresholdSteps, steps)) {
            next = moveBy(limiter.attackCoef);
        } else if (peakSteps > kModerateRise * steps) {
            next = moveBy(limiter.slowAttackCoef);
        } else {
            next = moveBy(limiter.releaseCoef);
        }
        // Dropping the fraction lets a falling envelope reach exactly 0. The cast stays in range
        // because 255 * 2^23 is 2139095040, just under 2^31.
        steps = static_cast<float>(static_cast<int32_t>(next));
        const float envelope = steps / kStepsPerUnit;
        // Entry k still holds the value from one segment ago, so the sum always spans one segment.
        // The entry may be replaced only after this line.
        sum += envelope - limiter.envelopeRing[k];
        limiter.envelopeRing[k] = envelope;
        sums[k] = sum;
        freshSum += envelope;
    }
    limiter.envelopeSum = freshSum;
}

/// The gain for an average envelope, through a knee that folds twice.
float kneeGain(const OrvixPeakLimiter& limiter, float average) {
    if (average <= limiter.threshold) {
        return 1.0F;
    }
    // With a threshold of 0.495 and a ceiling of 0.5, an average of 0.5 gives a knee of 0.4975 and
    // a gain of 0.995. An average of 0.6 folds to 0.5475, then to 0.52375, is capped at 0.5, and
    // gives a gain of about 0.833.
    float knee = (limiter.threshold + average) * 0.5F;
    if (knee > limiter.kneeCeiling) {
        knee = (limiter.kneeCeiling + knee) * 0.5F;
    }
    return average > knee ? std::min(knee, limiter.ceiling) / average : 1.0F;
}

void limitSegment(OrvixPeakLimiter& limiter, int32_t segment, int32_t channels) {
    const int32_t length = limiter.segmentLength;
    const auto averageLength = static_cast<float>(limiter.averageLength);
    std::array<float, kOrvixPeakLimiterMaxSegment> sums;
    // The envelope has to advance even for a segment that needs no reduction, or the ring and its
    // sum would miss that stretch of time.
    followEnvelope(limiter, limiter.segmentPeaks[segment], sums.data());
    if (orvixPeak(sums.data(), length) / averageLength <= limiter.threshold) {
        return;
    }

    std::array<float, kOrvixPeakLimiterMaxSegment> gains;
    std::transform(sums.begin(), sums.begin() + length, gains.begin(),
                   [&](float sum) { return kneeGain(limiter, sum / averageLength); });
    for (int32_t c = 0; c < channels; ++c) {
        float* samples = &limiter.delayLine[c][segment * length];
        orvixVecMul(samples, gains.data(), samples, length);
    }
}

}  // namespace

OrvixResult orvixPeakLimiterSetRate48k(OrvixPeakLimiter* limiter) {
    return setRate(limiter, k48k);
}

OrvixResult orvixPeakLimiterSetRate96k(OrvixPeakLimiter* limiter) {
    return setRate(limiter, k96k);
}

OrvixResult orvixPeakLimiterSetRate192k(OrvixPeakLimiter* limiter) {
    return setRate(limiter, k192k);
}

void orvixPeakLimiterReset(OrvixPeakLimiter* limiter) {
    // setRate clears the history only when the segment length changes, so a limiter already at
    // 48000 Hz needs this call.
    clearHistory(*limiter);
    setRate(limiter, k48k);
    applyDivisor(*limiter);
    // Writing the divisor back turns a 0 into 1, so the next block finds nothing to apply.
    limiter->headroomDivisor = limiter->appliedDivisor;
}

void orvixPeakLimiterProcess(float* const* buffers, int32_t channels, int32_t frames, OrvixPeakLimiter* limiter) {
    if (limiter->headroomDivisor != limiter->appliedDivisor) {
        applyDivisor(*limiter);
    }
    const int32_t length = limiter->segmentLength;
    const int32_t segments = frames / length;
    measureSegments(*limiter, buffers, channels, segments);
    for (int32_t c = 0; c < channels; ++c) {
        orvixVecCopy(buffers[c], &limiter->delayLine[c][length], frames);
    }
    for (int32_t segment = 0; segment < segments; ++segment) {
        limitSegment(*limiter, segment, channels);
    }
    for (int32_t c = 0; c < channels; ++c) {
        float* line = limiter->delayLine[c].data();
        orvixPeakLimiterClampCopy(line, buffers[c], frames, limiter->ceiling);
        // The newest segment has had no gain yet. It moves to the front and is limited as the
        // first segment of the next block.
        orvixVecCopy(line + frames, line, length);
    }
}

void orvixPeakLimiterClampCopy(const float* src, float* dst, int32_t n, float limit) {
    for (int32_t i = 0; i < n; ++i) {
        // A NaN fails this comparison and so takes the lower limit, whereas std::clamp would let
        // it through.
        const float raised = src[i] > -limit ? src[i] : -limit;
        dst[i] = raised < limit ? raised : limit;
    }
}
