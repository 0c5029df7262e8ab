// The reverb's signal path. The network advances sample by sample, four lines to a vector.
#include <array>

#include "engine/ambi/math/lanes.h"
#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/render/reverb.h"

namespace {

// One vector holds exactly the diffuser's lines, so `diffuse` needs a single mix and no loop over
// quads.
constexpr size_t kQuad = kLanes<Float4>;
static_assert(kAmbiReverbDiffuserLines == kQuad);

// The magnitude must stay below 1: with an orthogonal mix it is the loop gain of the all-pass, so
// an echo shrinks to 0.62 of its level per pass.
constexpr float kDiffuserCoefficient = -0.62F;

/// The 4 x 4 Hadamard matrix over 2, which is its own transpose.
constexpr Float4 kDiffuserMatrix[kQuad] = {
    {0.5F, 0.5F, 0.5F, 0.5F},
    {0.5F, -0.5F, 0.5F, -0.5F},
    {0.5F, 0.5F, -0.5F, -0.5F},
    {0.5F, -0.5F, -0.5F, 0.5F},
};

// The lines are stepped one lane after another, since each has its own length and filter state.
// Only the mixing around them is vectorised.
inline Float4 stepFourLines(AmbiReverbLine* lines, Float4 in) {
    return Float4{ambiReverbLineStep(lines[0], in[0]), ambiReverbLineStep(lines[1], in[1]),
                  ambiReverbLineStep(lines[2], in[2]), ambiReverbLineStep(lines[3], in[3])};
}

/// A Schroeder all-pass whose delay is four lines mixed by an orthogonal matrix.
inline Float4 diffuse(AmbiReverbLine* lines, Float4 input) {
    // Read before the lines advance below: the input of this sample depends on what they are about
    // to give out.
    Float4 delayed{};
    for (size_t k = 0; k < kQuad; ++k) {
        delayed += kDiffuserMatrix[k] * ambiDelayLinePeek(lines[k].delay);
    }
    const Float4 recirculated = input - kDiffuserCoefficient * delayed;
    // The return value is not needed, because the delayed samples were already peeked. The call is
    // there to store the new input and advance the lines.
    stepFourLines(lines, recirculated);
    // With empty lines, an input of 1 recirculates as 1 and gives -0.62 at once. When a mixed
    // value d emerges later with no input, 0.62 d recirculates and the output is d - 0.3844 d =
    // 0.6156 d.
    return kDiffuserCoefficient * recirculated + delayed;
}

/// What enters the four lines from `first` on. The matrix is symmetric, so its rows serve as its columns.
template <size_t kLines>
inline Float4 lineInputs(const AmbiRoomReverb& reverb, size_t first, float left, float right) {
    Float4 input = left * load<Float4>(reverb.taps[0] + first) + right * load<Float4>(reverb.taps[1] + first);
    for (size_t k = 0; k < kLines; ++k) {
        // `lineOut` still holds the outputs of the previous sample here, or of the previous
        // block's last sample when n is 0.
        input += load<Float4>(reverb.feedback[k] + first) * reverb.lineOut[k];
    }
    return input;
}

inline float sumOfLanes(Float4 v) {
    return (v[0] + v[1]) + (v[2] + v[3]);
}

template <size_t kLines>
void runNetwork(AmbiRoomReverb& reverb, uint32_t count, float* left, float* right) {
    for (uint32_t n = 0; n < count; ++n) {
        // The inputs of all quads are gathered before a line is stepped. In a single loop, later
        // quads would already see this sample's `lineOut` from earlier ones.
        std::array<Float4, kLines / kQuad> inputs;
        for (size_t quad = 0; quad < inputs.size(); ++quad) {
            inputs[quad] = lineInputs<kLines>(reverb, quad * kQuad, left[n], right[n]);
        }
        inputs[0] = diffuse(reverb.diffuser, inputs[0]);

        Float4 leftTaps{};
        Float4 rightTaps{};
        for (size_t quad = 0; quad < inputs.size(); ++quad) {
            const size_t first = quad * kQuad;
            const Float4 outputs = stepFourLines(reverb.line + first, inputs[quad]);
            store(reverb.lineOut + first, outputs);
            // Tapping the inputs lets sound out without waiting for the lines, and for the first
            // quad it is the diffused signal. The lines are stepped either way, as the feedback
            // needs their outputs.
            const Float4 tapped = reverb.tapsBeforeDelay ? inputs[quad] : outputs;
            leftTaps += tapped * load<Float4>(reverb.taps[0] + first);
            rightTaps += tapped * load<Float4>(reverb.taps[1] + first);
        }
        // The dry samples are overwritten here, after `lineInputs` has read both of them for this
        // n.
        left[n] = ambiReverbLineStep(reverb.preDelay[0], sumOfLanes(leftTaps));
        right[n] = ambiReverbLineStep(reverb.preDelay[1], sumOfLanes(rightTaps));
    }
}

// Filters the difference of the channels and leaves their sum alone. For left 1 and right 0, a
// side filtered down to 0 gives 0.5 and 0.5, while an unfiltered side gives 1 and 0 back. The
// state is worked on as a local copy and written back, so that it carries over to the next block.
void ambiReverbSideHighPass(AmbiBiquad& highPass, uint32_t count, float* left, float* right) {
    AmbiBiquad local = highPass;
    for (uint32_t n = 0; n < count; ++n) {
        const float sum = left[n] + right[n];
        const float side = ambiBiquadStep(local, left[n] - right[n]);
        left[n] = (sum + side) * 0.5F;
        right[n] = (sum - side) * 0.5F;
    }
    highPass = local;
}

}  // namespace

// Replaces the input in both channels with the reverb alone; a caller that wants the dry sound
// must keep its own copy.
void ambiReverbProcess(AmbiRoomReverb* reverb, uint32_t blockSize, float* left, float* right) {
    QorAmbiMathMulScalarInPlace32f(reverb->inputGain, left, blockSize);
    QorAmbiMathMulScalarInPlace32f(reverb->inputGain, right, blockSize);
    ambiBiquadProcessStereo(reverb->inputShelves[0], reverb->inputShelves[1], std::size(reverb->inputShelves[0]),
                            blockSize, left, right);

    // A line count other than 4 or 8 runs as 16, so the state must hold one of these three counts.
    const auto run = reverb->lineCount == 4 ? runNetwork<4> : reverb->lineCount == 8 ? runNetwork<8> : runNetwork<16>;
    run(*reverb, blockSize, left, right);

    if (!reverb->sideBypass) {
        ambiReverbSideHighPass(reverb->sideHighPass.biquad, blockSize, left, right);
    }
}
