/*
 * Gives a delay line the loss that suits its length, so that lines of different lengths die away
 * at the same rate. Depending on which decay words are given, the line ends up lossless, with one
 * broadband gain, or with a three-band absorption filter.
 */
#include "engine/ambi/render/reverb_line.h"

#include <algorithm>
#include <cmath>

#include "engine/ambi/render/reverb_design.h"

namespace {

constexpr float kDecayDbMsPerSecond = -60000;  ///< -60 dB, and 1000 ms in a second.
constexpr float kDbPerSecondWithoutDecay = -200;

// A line of 1499 samples at 48000 Hz lasts 0.0312 s; a 1500 ms decay loses 40 dB per second, so
// one pass costs about 1.25 dB. A decay time that is not positive counts as 200 dB per second, the
// same as 300 ms.
float lossDb(float seconds, float decayMs) {
    return seconds * (decayMs > 0 ? kDecayDbMsPerSecond / decayMs : kDbPerSecondWithoutDecay);
}

}  // namespace

QorAmbiResult ambiReverbLineSetUp(AmbiReverbLine& line, uint32_t length, float rate, const AmbiDecayWords& decay) {
    AMBI_RETURN_IF_FAILED(ambiDelayLineSetLength(&line.delay, length));
    // Back to lossless first, so that nothing from an earlier set-up survives the early return.
    line.threeBand = false;
    line.broadbandGain = 1;
    if (rate < 0 ||
        (decay.lowDecay == kAmbiNotGiven && decay.midDecay == kAmbiNotGiven && decay.highDecay == kAmbiNotGiven)) {
        return kAmbiOk;
    }

    const float seconds = static_cast<float>(length) / rate;
    if (decay.lowCorner != kAmbiNotGiven && decay.highCorner != kAmbiNotGiven) {
        line.threeBand = true;
        // A high corner below the low one is raised to it, which keeps the bands in order.
        ambiReverbDesignAbsorption(&line.absorption, rate, lossDb(seconds, decay.lowDecay), decay.lowCorner,
                                   lossDb(seconds, decay.midDecay), std::max(decay.highCorner, decay.lowCorner),
                                   lossDb(seconds, decay.highDecay));
        return kAmbiOk;
    }
    // Without both corners the bands cannot be told apart, so the longest decay stands for all of
    // them.
    const float longest = std::max({decay.lowDecay, decay.midDecay, decay.highDecay});
    if (!(longest > 0)) {
        return kAmbiOutOfRange;
    }
    line.broadbandGain = std::pow(10.0F, lossDb(seconds, longest) / 20);
    return kAmbiOk;
}

void ambiReverbLineClear(AmbiReverbLine& line) {
    ambiDelayLineClear(&line.delay);
    ambiBiquadReset(&line.absorption);
}
