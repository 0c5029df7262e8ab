/*
 * Replaces the samples of a block with harmonics, in place, scaled to each channel's peak averaged
 * over ten blocks. A pair with a nonzero `hrmShape` goes through a lookup table; anything else is
 * held between a knee and a ceiling derived from that average. The averages and the smoothed
 * `clipLevel` live in the state, so blocks must come in order.
 */
#include <algorithm>

#include "engine/dsp/levels.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/sublm/sublm_state.h"
#include "engine/stages/sublm/sublm_tuning.h"

namespace {

/// The generator treats no signal as quieter than the inverse of this.
constexpr float kLargestGain = 10000.0F;

constexpr float kClipLevelTaken = 0.02F;  // Per block.
constexpr float kClipLevelKept = 0.98F;

void clipAndRectify(float* buf, int32_t n, float knee, float ceiling) {
    for (int32_t i = 0; i < n; ++i) {
        const float clipped = buf[i] < ceiling ? buf[i] : ceiling;
        // The knee is applied last, so a ceiling below it turns the whole block into the knee.
        buf[i] = clipped > knee ? clipped : knee;
    }
}

/// `scale` is the level that stands for the ends of the table.
void waveshape(float* buf, int32_t n, const OrvixSublmShapeTable& table, float scale) {
    if (scale == 0.0F) {
        orvixVecZero(buf, n);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const float input = std::min(std::max(-1.0F, buf[i] / scale), 1.0F);  // In this order a NaN becomes -1.
        const float position = (input + 1.0F) * kOrvixSublmShapeSteps;
        // An input of 1 gives the index 2 * kOrvixSublmShapeSteps and a fraction of 0, so the
        // table needs one more entry, which is read but adds nothing.
        const auto index = static_cast<int32_t>(position);
        const float fraction = position - static_cast<float>(index);
        buf[i] = scale * (table[index] + fraction * (table[index + 1] - table[index]));
    }
}

float monoCeiling(const OrvixSublm& sublm, float averagePeak) {
    // With a `normalisePeak` of 1, an average of 0.5 gives 0.5, and one of 0 gives 0.0001 without
    // a division by it.
    return 1.0F / (averagePeak == 0.0F ? kLargestGain : std::min(kLargestGain, sublm.normalisePeak / averagePeak));
}

float stereoCeiling(const OrvixSublm& sublm, float averagePeak) {
    const float ceiling = averagePeak == 0.0F ? 1.0F / kLargestGain : averagePeak / sublm.normalisePeak;
    return std::max(ceiling, sublm.clipFloor / kLargestGain);
}

}  // namespace

void orvixSublmGenerateHarmonics(const OrvixSublm& sublm, const OrvixSublmBlock& block) {
    OrvixSublmState& state = *sublm.state;
    const bool stereo = block.channelCount() == 2;
    float highestCeiling = 0.0F;
    for (size_t c = 0; c < block.channelCount(); ++c) {
        float* buf = block.channel[c];
        const float peak = std::min(orvixPeak(buf, block.frames), kOrvixSublmLargestPeak);
        // The ring starts at zero, so a first peak of 0.5 averages to 0.05, and the ceiling needs
        // ten blocks to catch up.
        const float averagePeak = state.generatorPeaks[c].pushAndAverage(peak);
        const float ceiling = stereo ? stereoCeiling(sublm, averagePeak) : monoCeiling(sublm, averagePeak);
        if (stereo && sublm.hrmShape != 0) {
            waveshape(buf, block.frames, orvixSublmShapeTable(sublm.hrmShape), averagePeak);
        } else {
            clipAndRectify(buf, block.frames, sublm.rectifierKnee, ceiling);
        }
        highestCeiling = std::max(highestCeiling, ceiling);
    }
    state.clipLevel = highestCeiling * kClipLevelTaken + state.clipLevel * kClipLevelKept;
}
