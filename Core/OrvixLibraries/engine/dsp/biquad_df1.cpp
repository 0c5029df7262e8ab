/*
 * Wraps a caller-owned biquad around the shared section runners: each process call copies
 * coefficients and state into a local section, runs it, and writes the state back. Init must come
 * first, since it binds the coefficients and clears the state.
 */
#include "engine/dsp/biquad_df1.h"

#include "engine/dsp/allocation.h"
#include "engine/dsp/section_runners.h"

namespace {

static_assert(sizeof(OrvixBiquadDf1) == 24);

BiquadDf1Section<float> sectionOf(const OrvixBiquadDf1& biquad) {
    const float* c = biquad.coeffs;
    // Reorders a1, a2, b0, b1, b2 into b0, b1, b2 and the negated a1, a2 that the section adds.
    return {{c[2], c[3], c[4], -c[0], -c[1]}, {biquad.x1, biquad.x2, biquad.y1, biquad.y2}};
}

void keepState(const BiquadDf1Section<float>& section, OrvixBiquadDf1& biquad) {
    const auto& [x1, x2, y1, y2] = section.state;
    // Rewrites the whole object, so the coefficient pointer is passed along to survive.
    biquad = {x1, x2, y1, y2, biquad.coeffs};
}

}  // namespace

uint32_t orvixBiquadDf1GetSize() {
    return sizeof(OrvixBiquadDf1);
}

OrvixResult orvixBiquadDf1Init(OrvixBiquadDf1* biquad, const float* coeffs) {
    if (biquad == nullptr) {
        return kOrvixErrNoMemory;
    }
    // Null would pass this test, as address 0 is a multiple of 8, so it is refused before.
    if (!orvixIsAligned(biquad)) {
        return kOrvixErrAlignment;
    }
    *biquad = {.coeffs = coeffs};
    return kOrvixOk;
}

OrvixResult orvixBiquadDf1Reset(OrvixBiquadDf1* biquad) {
    return biquad != nullptr ? orvixBiquadDf1Init(biquad, biquad->coeffs) : kOrvixErrArgument;
}

OrvixResult orvixBiquadDf1SetCoeffs(OrvixBiquadDf1* biquad, const float* coeffs) {
    if (biquad == nullptr) {
        return kOrvixErrArgument;
    }
    biquad->coeffs = coeffs;
    return kOrvixOk;
}

OrvixResult orvixBiquadDf1Process(OrvixBiquadDf1* biquad, const float* in, float* out, uint32_t n) {
    if (biquad == nullptr || in == nullptr || out == nullptr) {
        return kOrvixErrArgument;
    }
    auto section = sectionOf(*biquad);
    runSection(section, in, out, n);
    // Without this the next block would start from the old history.
    keepState(section, *biquad);
    return kOrvixOk;
}

void orvixBiquadDf1ProcessPair(OrvixBiquadDf1* first, OrvixBiquadDf1* second, const float* const* in, float* const* out,
                               uint32_t n) {
    // The two biquads must be distinct, because each state is written back separately.
    std::array sections = {sectionOf(*first), sectionOf(*second)};
    runSideBySide(sections, {in[0], in[1]}, {out[0], out[1]}, n);
    keepState(sections[0], *first);
    keepState(sections[1], *second);
}
