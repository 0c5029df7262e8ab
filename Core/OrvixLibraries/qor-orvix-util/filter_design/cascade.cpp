#include "qor-orvix-util/filter_design/cascade.h"

#include "qor-orvix-util/filter_design/fixed_point.h"

namespace {

constexpr size_t kStatesPerSection = 2;
constexpr size_t kSumsPerSection = 3;
constexpr size_t kNumeratorFloats = 3;

constexpr int kMinBlocks = 11;
/// A sixth order at 20 Hz, the slowest filter of the controls, takes about 300 blocks. One that still rings after this
/// many has a pole that rounding put on the unit circle, or as good as.
constexpr int kMaxBlocks = 16384;
/// 1e-12 for each sample of a block.
constexpr double kSilentBlockSum = 1.28e-10;

/// Runs an impulse through a cascade and adds up the magnitudes of every signal inside it.
class ImpulseMeter {
public:
    ImpulseMeter(const float* sections, size_t count, float* work)
        : cascade(sections),
          sectionCount(count),
          states(work),
          block(states + kStatesPerSection * count, kCascadeBlockLength),
          s1Trace(block.data() + kCascadeBlockLength, kCascadeBlockLength),
          s2Trace(s1Trace.data() + kCascadeBlockLength, kCascadeBlockLength),
          sums(s2Trace.data() + kCascadeBlockLength) {
        std::fill_n(work, CascadeWorkFloats(count), 0.0F);
    }

    /// False when the response does not die away.
    bool RunUntilSilent() {
        for (int blocks = 1; blocks <= kMaxBlocks; ++blocks) {
            const float outputSum = RunBlock(blocks == 1 ? 1.0F : 0.0F);
            if (!std::isfinite(outputSum)) {
                return false;
            }
            if (blocks >= kMinBlocks && outputSum <= kSilentBlockSum) {
                return true;
            }
        }
        return false;
    }

    /// The largest L1 norm among the output and the states of a section.
    float LargestNorm(size_t section) const { return MaxAbs({sums + section * kSumsPerSection, kSumsPerSection}); }

private:
    /// Answers the summed magnitude of the last section's output.
    float RunBlock(float firstSample) {
        std::fill(block.begin(), block.end(), 0.0F);
        block[0] = firstSample;
        float outputSum = 0.0F;
        for (size_t k = 0; k < sectionCount; ++k) {
            RunBiquadBlock(cascade + k * kSectionFloats, states + k * kStatesPerSection, block, s1Trace.data(),
                           s2Trace.data());
            outputSum = SumAbs(block);
            float* sectionSums = sums + k * kSumsPerSection;
            sectionSums[0] += outputSum;
            sectionSums[1] += SumAbs(s1Trace);
            sectionSums[2] += SumAbs(s2Trace);
        }
        return outputSum;
    }

    const float* cascade;
    size_t sectionCount;
    float* states;
    std::span<float> block;
    std::span<float> s1Trace;
    std::span<float> s2Trace;
    float* sums;
};

}  // namespace

void RunBiquadBlock(const float* section, float* state, std::span<float> x, float* s1Out, float* s2Out) {
    const auto [b0, b1, b2, c1, c2] = FloatSection{section[0], section[1], section[2], section[3], section[4]};
    float s1 = state[0];
    float s2 = state[1];
    for (size_t i = 0; i < x.size(); ++i) {
        const float y = b0 * x[i] + s1;
        s1 = c1 * y + b1 * x[i] + s2;
        s2 = c2 * y + b2 * x[i];
        x[i] = y;
        s1Out[i] = s1;
        s2Out[i] = s2;
    }
    state[0] = s1;
    state[1] = s2;
}

int32_t NormalizeCascadeGain(float* cascade, size_t sectionCount, float* work) {
    ImpulseMeter meter(cascade, sectionCount, work);
    // A norm of 0 means that the numerators have underflowed: there is nothing to divide by.
    if (!meter.RunUntilSilent() || meter.LargestNorm(sectionCount - 1) == 0.0F) {
        return kDesignRefused;
    }
    float previousNorm = 1.0F;
    for (size_t k = 0; k < sectionCount; ++k) {
        const float norm = meter.LargestNorm(k);
        const float ratio = norm / previousNorm;
        for (float& coefficient : std::span(cascade + k * kSectionFloats, kNumeratorFloats)) {
            coefficient /= ratio;
        }
        previousNorm = norm;
    }
    cascade[sectionCount * kSectionFloats] = previousNorm;
    return kDesignOk;
}

void QuantizeCascadeSections(const float* cascade, int32_t order, int32_t* out) {
    if (order < 1) {
        return;
    }
    for (size_t k = 0; k < CascadeSectionCount(order); ++k, cascade += kSectionFloats) {
        out = QuantizeGroup({cascade, kSectionFloats}, out);
    }
    QuantizeGroup({cascade, 1}, out);
}
