/*
 * Splits a signal into two half-rate bands and joins them again with two all-pass branches. The
 * split feeds even samples to branch a and odd ones, one step late, to branch b; their sum is the
 * low band and their difference the high band. The merge feeds difference and sum back through the
 * same kind of branches. With equal designs, unity gain and no clamping, each sample therefore
 * passes both a and b and comes out one sample later.
 */
#include "engine/stages/mr/half_band.h"

#include <algorithm>

#include "engine/dsp/sections.h"

namespace {

/// A branch for the length of a block. As a local it stays in registers, and two of them in one loop overlap.
struct Branch {
    OrvixAllPassRecord record;
    OrvixAllPassState state;

    // The output memory of one section is the input memory of the next, so four words serve three
    // sections. All three lines need the old state, hence the single assignment after them. From a
    // zero state with c[0] = 0.5, the inputs 1, 0 give `first` = 0.5, then 0.5 * (0 - 0.5) + 1 =
    // 0.75.
    float step(float x) {
        const float first = record.c[0] * (x - state[1]) + state[0];
        const float second = record.c[1] * (first - state[2]) + state[1];
        const float third = record.c[2] * (second - state[3]) + state[2];
        state = {x, first, second, third};
        return record.sections == record.c.size() ? third : second;
    }

    /// Left alone, the slowest sections would stay at the smallest denormal through any silence.
    OrvixAllPassState settledState() const {
        OrvixAllPassState settled;
        // A NaN or infinity in the state would feed back into every later output, so such a word
        // restarts at zero.
        std::transform(state.begin(), state.end(), settled.begin(),
                       [](float word) { return std::isfinite(word) ? orvixFlushTiny(word) : 0.0F; });
        return settled;
    }
};

float restoreLevel(float half) {
    return std::clamp(2.0F * half, -1.0F, 1.0F);
}

}  // namespace

void orvixHalfBandSplit(OrvixHalfBand* filter, float* hold, const float* in, float* low, float* high, int32_t n) {
    Branch a{filter->design->a, filter->a};
    Branch b{filter->design->b, filter->b};
    float odd = *hold;
    for (int32_t k = 0; k < n; ++k) {
        const float fromEven = a.step(in[2 * k] * 0.5F);
        const float fromOdd = b.step(odd);
        // Both samples of the pair are read before low[k] is written, and k never passes 2 * k,
        // which is what lets `low` be `in`. The held sample is already halved.
        odd = in[2 * k + 1] * 0.5F;
        low[k] = fromEven + fromOdd;
        high[k] = fromEven - fromOdd;
    }
    *hold = odd;
    filter->a = a.settledState();
    filter->b = b.settledState();
}

void orvixHalfBandMerge(OrvixHalfBand* filter, const float* low, const float* high, float highGain, float* out,
                        int32_t n) {
    Branch a{filter->design->a, filter->a};
    Branch b{filter->design->b, filter->b};
    for (int32_t k = 0; k < n; ++k) {
        const float lower = low[k] * 0.5F;
        const float upper = high[k] * 0.5F * highGain;
        out[2 * k] = a.step(lower - upper);
        out[2 * k + 1] = b.step(lower + upper);
    }
    std::transform(out, out + 2 * n, out, restoreLevel);
    filter->a = a.settledState();
    filter->b = b.settledState();
}
