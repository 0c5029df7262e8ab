/*
 * Runs a block through a chain of biquads, one whole section after the other and in place, in
 * direct or transposed form. Each section's state is handed in by value and stored again
 * afterwards, so consecutive blocks join without a seam. It also designs the peaking sections that
 * such a chain can be fed with.
 */
#include "plain_loop.h"

#include <cmath>
#include <numbers>

#include "engine/dsp/biquad_design.h"

namespace bench {
namespace {

using State = std::array<float, 4>;

State RunDirect(Coefficients coefficients, State state, std::span<float> block) {
    const auto [b0, b1, b2, a1, a2] = coefficients;
    auto [x1, x2, y1, y2] = state;
    for (float& sample : block) {
        // The feedback terms are added because a1 and a2 are stored negated.
        const float y = b0 * sample + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        // The input has to be saved before sample is overwritten with the output.
        x1 = sample;
        y2 = y1;
        sample = y1 = y;
    }
    return {x1, x2, y1, y2};
}

State RunTransposed(Coefficients coefficients, State state, std::span<float> block) {
    const auto [b0, b1, b2, a1, a2] = coefficients;
    float s1 = state[0];
    float s2 = state[1];
    for (float& sample : block) {
        const float y = b0 * sample + s1;
        // Uses the old s2, so it must come before the next line.
        s1 = b1 * sample + s2 + a1 * y;
        s2 = b2 * sample + a2 * y;
        sample = y;
    }
    // This form needs two of the four floats; the others become zero.
    return {s1, s2};
}

}  // namespace

std::vector<Coefficients> PeakingSections(size_t count) {
    std::vector<Coefficients> sections;
    for (size_t k = 0; k < count; ++k) {
        // Equal steps in pitch from 100 Hz to just below 15000 Hz: with 12 sections, number 6 lies
        // at about 1225 Hz.
        const double hz = 100 * std::pow(150.0, static_cast<double>(k) / count);
        const double angle = 2 * std::numbers::pi * hz / 48000;
        sections.push_back(orvixRoundDesign(orvixDesignPeak(std::cos(angle), std::sin(angle) / 4, k % 2 ? -3 : 3)));
    }
    return sections;
}

PlainLoop::PlainLoop(Form sectionForm, std::span<const Coefficients> coefficients) : form(sectionForm) {
    for (const Coefficients& section : coefficients) {
        sections.push_back({section});
    }
}

void PlainLoop::Process(std::span<float> block) {
    for (Section& section : sections) {
        section.state = (form == kDirect ? RunDirect : RunTransposed)(section.coefficients, section.state, block);
    }
}

}  // namespace bench
