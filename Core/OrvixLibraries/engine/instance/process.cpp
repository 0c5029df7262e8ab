#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/ambi/render/float_guard.h"
#include "engine/dsp/result_check.h"
#include "engine/instance/params.h"

namespace {

/// What exceeds the chain's headroom is no audio. Left in, it would ring in the filters and hold the limiters' and the
/// loudness control's gains down long after it has passed. Coming out, it tells of a stage that has blown up.
constexpr float kLargestSample = kOrvixHeadroom;

/// NaN, subnormal, or beyond `largest`. Magnitudes compare as their bits do, with NaN above infinity.
bool isUnusable(float sample, float largest) {
    constexpr auto kSmallestNormal = std::bit_cast<int32_t>(std::numeric_limits<float>::min());
    const auto bound = std::bit_cast<int32_t>(largest);
    const auto magnitude = std::bit_cast<int32_t>(std::fabs(sample));
    return (magnitude > bound) | ((magnitude != 0) & (magnitude < kSmallestNormal));
}

/// Noise at about -330 dB: inaudible, and yet a normal number that filters pass at full speed.
float nextNoise(uint32_t* state) {
    *state = *state * 1664525U + 1013904223U;
    return static_cast<float>(*state >> 17) * 1e-21F;
}

void sanitise(const OrvixChannelTable& buffers, uint32_t channels, float largest, uint32_t* noiseState) {
    for (uint32_t channel = 0; channel < channels; ++channel) {
        float* block = buffers[channel];
        int unusable = 0;  // Counting vectorises; nearly every block ends here.
        for (uint32_t k = 0; k < kOrvixBlockFrames; ++k) {
            unusable += isUnusable(block[k], largest) ? 1 : 0;
        }
        for (uint32_t k = 0; unusable != 0 && k < kOrvixBlockFrames; ++k) {
            if (isUnusable(block[k], largest)) {
                block[k] = nextNoise(noiseState);
            }
        }
    }
}

/// NaN, infinite or beyond the headroom, anywhere in the block.
bool exceedsHeadroom(const OrvixChannelTable& buffers, uint32_t channels) {
    const auto bound = std::bit_cast<int32_t>(kLargestSample);
    int32_t largest = 0;
    for (uint32_t channel = 0; channel < channels; ++channel) {
        for (uint32_t k = 0; k < kOrvixBlockFrames; ++k) {
            largest = std::max(largest, std::bit_cast<int32_t>(std::fabs(buffers[channel][k])));
        }
    }
    return largest > bound;
}

/// Output beyond the headroom comes only from a stage whose state has blown up, through unstable coefficients or an
/// overflow, and draining it would take many blocks of noise far above full scale. The block is dropped, and every
/// stage starts again from rest.
OrvixResult dropBlownUpBlock(OrvixInstance* instance) {
    if (!exceedsHeadroom(instance->outputs, instance->outputChannels)) {
        return kOrvixOk;
    }
    for (uint32_t channel = 0; channel < instance->outputChannels; ++channel) {
        std::fill_n(instance->outputs[channel], kOrvixBlockFrames, 0.0F);
    }
    return orvixChainReset(instance->chain);
}

/// While the output is silent, lets waiting changes through and clears what the old settings left in the filters.
OrvixResult serveMutePoint(OrvixInstance* instance) {
    if (!orvixFaderTakeMutePoint(instance->fader)) {
        return kOrvixOk;
    }
    ORVIX_RETURN_IF_FAILED(orvixReleaseHold(instance));
    return orvixChainReset(instance->chain);
}

OrvixResult processBlock(OrvixInstance* instance) {
    // The last of a room's tail, or a volume that glides to 0, would keep the stages behind it working on subnormal
    // numbers for good, and many processors take a hundred times as long over those.
    const AmbiFloatGuard flushSubnormals;
    ORVIX_RETURN_IF_FAILED(serveMutePoint(instance));
    sanitise(instance->inputs, instance->inputChannels, kLargestSample, &instance->noiseState);
    ORVIX_RETURN_IF_FAILED(orvixChainProcess(instance->chain, instance->inputs.data(), instance->outputs.data(),
                                             instance->inputChannels, static_cast<uint32_t>(instance->inputMask),
                                             kOrvixBlockFrames, instance->chainScratch));
    ORVIX_RETURN_IF_FAILED(dropBlownUpBlock(instance));
    sanitise(instance->outputs, instance->outputChannels, kLargestSample, &instance->noiseState);
    ORVIX_RETURN_IF_FAILED(
        orvixFaderApply(instance->fader, instance->outputs.data(), instance->outputChannels, kOrvixBlockFrames));
    ORVIX_RETURN_IF_FAILED(serveMutePoint(instance));
    return orvixServeWaitingChange(instance);
}

/// One side of a call, with a copy of the caller's pointers for the conversions to advance.
struct CallerAudio {
    CallerAudio(void* const* pointers, uint32_t channelCount, uint32_t sampleStride, uint32_t sampleFormat)
        : channels(channelCount), stride(static_cast<int32_t>(sampleStride)), format(sampleFormat) {
        std::copy_n(pointers, channels, cursors.begin());
    }

    std::array<void*, kOrvixMaxChannels> cursors{};
    uint32_t channels;
    int32_t stride;
    uint32_t format;
};

OrvixResult processFrames(OrvixInstance* instance, CallerAudio in, CallerAudio out, int32_t remaining) {
    OrvixFramer* framer = &instance->framer;
    while (remaining != 0) {
        ORVIX_RETURN_IF_FAILED(orvixFramerPush(framer, in.cursors.data(), in.stride, in.format, out.cursors.data(),
                                               out.stride, out.format, &remaining));
        if (!orvixFramerIsBlockReady(framer)) {
            continue;
        }
        orvixFramerStartBlock(framer);
        if (const OrvixResult result = processBlock(instance); result < 0) {
            orvixFramerRestart(framer);
            return result;
        }
        // A mute point may have changed the output layout, but the caller brought buffers for the old one.
        orvixFramerBind(framer, in.channels, out.channels, instance->inputs.data(), instance->outputs.data());
        ORVIX_RETURN_IF_FAILED(orvixFramerPull(framer, out.cursors.data(), out.stride, out.format));
    }
    return kOrvixOk;
}

}  // namespace

OrvixResult orvixProcess(OrvixInstance* instance, void* const* in, uint32_t inStride, uint32_t inFormat,
                         void* const* out, uint32_t outStride, uint32_t outFormat, int32_t frames) {
    if (instance == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (in == nullptr || out == nullptr) {
        return kOrvixErrArgument;
    }
    const OrvixResult result = processFrames(instance, {in, instance->inputChannels, inStride, inFormat},
                                             {out, instance->outputChannels, outStride, outFormat}, frames);
    orvixBindFramer(instance);
    return result;
}
