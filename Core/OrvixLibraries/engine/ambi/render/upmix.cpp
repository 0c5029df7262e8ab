/*
 * Spreads a stereo pair over three buffers and slips them into the list of channels to render. A
 * fill leaves its result pending and the next merge consumes it, so the fill has to come first
 * within a block. After a merge the list points into the upmix state, and stays valid until the
 * next fill or merge changes it.
 */
#include "engine/ambi/render/upmix.h"

#include <algorithm>

#include "engine/ambi/math/vector_math.h"

AmbiStereoUpmix* ambiUpmixCreate(uint32_t blockSize, AmbiArena& arena) {
    auto* upmix = arena.take<AmbiStereoUpmix>();
    auto* buffers = arena.take<float>(size_t{kAmbiUpmixChannels} * blockSize);
    if (upmix != nullptr) {
        *upmix = {.buffer = {buffers, buffers + blockSize, buffers + 2 * blockSize}, .blockSize = blockSize};
        QorAmbiMathZero32f(buffers, size_t{kAmbiUpmixChannels} * blockSize);
    }
    return upmix;
}

void ambiUpmixFill(AmbiStereoUpmix* upmix, const float* left, const float* right, float centreGain, float mix) {
    // The buffers double as scratch space, so the order matters: `centre` stays left + right until
    // both sides have taken their share, and is scaled last. Left 1, right 0, mix 0.7 and centre
    // gain 0.3 give sides of 0.85 and -0.15 and a centre of 0.15.
    const auto [centre, frontLeft, frontRight] = upmix->buffer;
    const size_t count = upmix->blockSize;
    QorAmbiMathAdd32f(left, right, centre, count);
    QorAmbiMathSub32f(left, right, frontLeft, count);
    QorAmbiMathMulScalar32f(frontLeft, -0.5F, frontRight, count);
    QorAmbiMathMulScalarInPlace32f(0.5F, frontLeft, count);
    QorAmbiMathMulAddScalarInPlace32f(centre, 0.5F * mix, frontLeft, count);
    QorAmbiMathMulAddScalarInPlace32f(centre, 0.5F * mix, frontRight, count);
    QorAmbiMathMulScalarInPlace32f(0.5F * centreGain, centre, count);
    upmix->pending = true;
}

QorAmbiResult ambiUpmixMerge(AmbiStereoUpmix* upmix, const float* const** inputs, int32_t inputCount) {
    if (*inputs != nullptr && !upmix->pending) {
        return kAmbiOk;
    }
    // The upper limit keeps the copy inside `inputs`; a pending upmix also needs three channels to
    // land in.
    if (inputCount > kAmbiUpmixMaxInputs || (upmix->pending && inputCount < kAmbiUpmixChannels)) {
        return kAmbiBadInputCount;
    }
    if (*inputs != nullptr) {
        std::copy_n(*inputs, inputCount, upmix->inputs);
    } else {
        std::fill_n(upmix->inputs, inputCount, nullptr);
    }
    *inputs = upmix->inputs;

    if (upmix->pending) {
        upmix->pending = false;
        for (int32_t k = 0; k < kAmbiUpmixChannels; ++k) {
            if (upmix->inputs[k] != nullptr) {
                QorAmbiMathAddInPlace32f(upmix->inputs[k], upmix->buffer[k], upmix->blockSize);
            }
            upmix->inputs[k] = upmix->buffer[k];
        }
    }
    return kAmbiOk;
}
