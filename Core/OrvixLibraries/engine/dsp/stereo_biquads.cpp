/*
 * Runs a cascade of biquads over two channels at once by keeping the left one in lane 0 and the
 * right one in lane 1 of each vector. The entry point picks a kernel compiled for the number of
 * sections. That kernel widens coefficients and states, filters frame by frame, and writes settled
 * states back at the end of the block.
 */
#include "engine/dsp/stereo_biquads.h"

#include "engine/dsp/sections.h"

namespace {

BiquadSection<Float4> widen(const OrvixBiquadCoeffs& coeffs, const OrvixStereoBiquadState& state) {
    // Lanes 2 and 3 are left at zero in coefficients, states and input.
    const auto both = [&](size_t i) { return Float4{coeffs[i], coeffs[i]}; };
    const auto& [left, right] = state;
    return {{both(0), both(1), both(2), both(3), both(4)}, {Float4{left[0], right[0]}, Float4{left[1], right[1]}}};
}

OrvixStereoBiquadState settledState(const BiquadSection<Float4>& wide) {
    // Settling needs the state alone, so the coefficients stay zero. Each channel is settled by
    // itself, so an overflow on one does not reset the other.
    BiquadSection<float> left{{}, {wide.state[0][0], wide.state[1][0]}};
    BiquadSection<float> right{{}, {wide.state[0][1], wide.state[1][1]}};
    settleSection(left);
    settleSection(right);
    return {left.state, right.state};
}

/// The channels share a vector. Each section's feedback depends on that section alone, so the processor overlaps the
/// sections of successive samples by itself.
template <size_t kCount>
void runPair(const OrvixBiquadCoeffs* sections, OrvixStereoBiquadState* states, const float* const* in,
             float* const* out, size_t n) {
    std::array<BiquadSection<Float4>, kCount> wide;
    for (size_t k = 0; k < kCount; ++k) {
        wide[k] = widen(sections[k], states[k]);
    }
    const float* const inLeft = in[0];
    const float* const inRight = in[1];
    float* const outLeft = out[0];
    float* const outRight = out[1];
    for (size_t i = 0; i < n; ++i) {
        Float4 frame{inLeft[i], inRight[i]};
        for (auto& section : wide) {
            frame = section.step(frame);
        }
        // The right sample is stored first, so that the left result remains when both outputs are
        // the same buffer.
        outRight[i] = frame[1];
        outLeft[i] = frame[0];
    }
    for (size_t k = 0; k < kCount; ++k) {
        states[k] = settledState(wide[k]);
    }
}

}  // namespace

void orvixStereoBiquads(std::span<const OrvixBiquadCoeffs> sections, OrvixStereoBiquadState* states,
                        const float* const* in, float* const* out, size_t n) {
    static constexpr std::array kKernels = {&runPair<1>, &runPair<2>, &runPair<3>, &runPair<4>};
    static_assert(kKernels.size() == kOrvixMaxStereoBiquads);
    // The span must hold 1 to 4 sections: its size less one is the index, and it is not checked
    // here.
    kKernels[sections.size() - 1](sections.data(), states, in, out, n);
}
