// One block through the chain: the order of the stages, the levels between them and the buffers that they use.
#include <algorithm>

#include "engine/chain/ambi_block.h"
#include "engine/chain/chain.h"
#include "engine/chain/latency.h"
#include "engine/chain/rate_loaders.h"
#include "engine/chain/scratch.h"
#include "engine/dsp/biquad_cascade.h"
#include "engine/dsp/iir.h"
#include "engine/dsp/result_check.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/aeq.h"
#include "engine/stages/de.h"
#include "engine/stages/downmix.h"
#include "engine/stages/geq.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/mbhl/mbhl.h"
#include "engine/stages/mr/mr.h"
#include "engine/stages/sublm/sublm.h"
#include "engine/stages/vaeq.h"

namespace {

constexpr uint32_t kStereo = 2;
constexpr uint32_t kFrames = kOrvixBlockFrames;
constexpr uint32_t kSubBlock = 256;

/// The headroom is taken in two such steps; the high bands branch off after the first.
constexpr float kHeadroomStep = 16.0F;
static_assert(kHeadroomStep * kHeadroomStep == kOrvixHeadroom);

/// Puts the peak limiter's ceiling 4 dB above the stages' full scale.
constexpr float kLimiterDivisor = 161.52509F;

struct Layout {
    uint32_t channels;
    uint32_t mask;
};

/// A band that passes by the stages.
struct HighBand {
    OrvixChannelTable buffers;
    uint32_t frames;  ///< 0 where the rate has no such band.
    OrvixSmoothedGain* volume;
};

/// The state of one call.
struct Pass {
    OrvixChain* chain;
    float* const* in;
    float* const* out;
    Layout layout;  ///< As far as the block has come.
    uint32_t lowFrames;
    OrvixChannelTable work;
    std::array<HighBand, 2> highBands;  ///< The lower one first.
    float* scratch;
};

template <size_t Frames>
OrvixChannelTable tableOf(float (&buffers)[kOrvixMaxChannels][Frames]) {
    OrvixChannelTable table;
    std::copy_n(buffers, table.size(), table.begin());
    return table;
}

OrvixChannelTable from(float* const* buffers, uint32_t channels, uint32_t frame) {
    OrvixChannelTable table{};
    std::transform(buffers, buffers + channels, table.begin(), [frame](float* buffer) { return buffer + frame; });
    return table;
}

void scale(float* const* src, float* const* dst, uint32_t channels, float gain, uint32_t frames) {
    for (uint32_t channel = 0; channel < channels; ++channel) {
        orvixVecScale(src[channel], dst[channel], gain, frames);
    }
}

void copy(float* const* src, float* const* dst, uint32_t channels, uint32_t frames) {
    for (uint32_t channel = 0; channel < channels; ++channel) {
        orvixVecCopy(src[channel], dst[channel], frames);
    }
}

/// Undoes headroom, and clips at full scale.
void restoreLevel(float* const* pair, float gain, uint32_t frames) {
    for (uint32_t side = 0; side < kStereo; ++side) {
        orvixVecScaleClamp(pair[side], gain, frames, -1, 1);
    }
}

/// Always leaves two channels: a lone channel goes to both sides, whichever speaker it is meant for.
OrvixResult downmix(float* const* buffers, uint32_t frames, Layout* layout, float* scratch) {
    if (layout->channels == 1) {
        layout->mask = kOrvixMaskMono;
    }
    return orvixChainDownmix(buffers, frames, &layout->channels, &layout->mask, scratch);
}

Pass beginPass(OrvixChain* chain, float* const* in, float* const* out, Layout layout, void* scratch) {
    auto* buffers = static_cast<OrvixChainBuffers*>(scratch);
    const uint32_t factor = orvixChainRate(chain).factor;
    std::array<HighBand, 2> highBands{};
    if (factor == 2) {
        highBands[0] = {tableOf(buffers->halfRateBands), kFrames / 2, &chain->smoothHigh1};
    } else if (factor == 4) {
        highBands[0] = {tableOf(buffers->quarterRateBands), kFrames / 4, &chain->smoothHigh1};
        highBands[1] = {tableOf(buffers->halfRateBands), kFrames / 2, &chain->smoothHigh2};
    }
    return {chain,
            in,
            out,
            layout,
            kFrames / factor,
            tableOf(buffers->work),
            highBands,
            reinterpret_cast<float*>(buffers + 1)};
}

/// In the full chain the limiter works on the low band; in the bypass path, on the stream itself.
void configureLimiter(OrvixChain* chain) {
    if (chain->bypassFlags == 0) {
        orvixPeakLimiterSetRate48k(&chain->peakLimiter);
        chain->peakLimiter.headroomDivisor = kLimiterDivisor;
    } else {
        orvixChainRate(chain).configureLimiter(&chain->peakLimiter);
        chain->peakLimiter.headroomDivisor = 1.0F;
    }
    chain->limiterReconfigure = 0;
}

OrvixResult runBypass(Pass& p) {
    OrvixChain* chain = p.chain;
    const auto runs = [chain](uint32_t flagAgainst) { return (chain->bypassFlags & flagAgainst) == 0; };
    if (runs(kOrvixBypassNoDownmix)) {
        ORVIX_RETURN_IF_FAILED(downmix(p.in, kFrames, &p.layout, p.scratch));
    }
    scale(p.in, p.out, p.layout.channels, runs(kOrvixBypassNoGain) ? chain->bypassGain : 1.0F, kFrames);
    if (runs(kOrvixBypassNoVolume)) {
        orvixChainSmoothGain(&chain->smoothBypass, p.out, chain->masterGain, p.layout.channels, kFrames);
    }
    if (runs(kOrvixBypassNoLimiter)) {
        orvixPeakLimiterProcess(p.out, p.layout.channels, kFrames, &chain->peakLimiter);
    }
    return kOrvixOk;
}

/// The low band goes to `work`; the high bands end up as stereo. The stages cannot run at the rate of the stream, so
/// this also happens while the splitters' enable word is 0.
OrvixResult splitBands(Pass& p) {
    for (uint32_t channel = 0; channel < p.layout.channels; ++channel) {
        float* const bands[] = {p.work[channel], p.highBands[0].buffers[channel], p.highBands[1].buffers[channel]};
        orvixMrSplitBands(p.chain->mr[channel], p.in[channel], bands, kFrames, p.scratch);
    }
    for (HighBand& band : p.highBands) {
        if (Layout layout = p.layout; band.frames != 0) {
            ORVIX_RETURN_IF_FAILED(downmix(band.buffers.data(), band.frames, &layout, p.scratch));
        }
    }
    return kOrvixOk;
}

/// Leaves the low band in `in`, with its headroom.
OrvixResult enter(Pass& p) {
    scale(p.in, p.in, p.layout.channels, 1.0F / kHeadroomStep, kFrames);
    if (p.chain->preDownmixEnable == 1) {
        ORVIX_RETURN_IF_FAILED(downmix(p.in, kFrames, &p.layout, p.scratch));
    }
    const bool split = p.chain->multirateActive == 1;
    if (split) {
        ORVIX_RETURN_IF_FAILED(splitBands(p));
    }
    scale(split ? p.work.data() : p.in, p.in, p.layout.channels, 1.0F / kHeadroomStep, p.lowFrames);
    return kOrvixOk;
}

OrvixResult controlLoudness(Pass& p) {
    if (p.chain->loudness->enable != 1) {
        return kOrvixOk;
    }
    for (uint32_t frame = 0; frame < p.lowFrames; frame += kSubBlock) {
        const OrvixChannelTable block = from(p.in, p.layout.channels, frame);
        ORVIX_RETURN_IF_FAILED(
            orvixLcProcess(p.chain->loudness, block.data(), block.data(), p.layout.channels, kSubBlock, p.scratch));
        orvixPeakLimiterProcess(block.data(), p.layout.channels, kSubBlock, &p.chain->peakLimiter);
    }
    return kOrvixOk;
}

/// From here on the block is stereo.
OrvixResult renderOrDownmix(Pass& p) {
    if (orvixChainSkipsAmbi(p.chain, p.layout.channels)) {
        return kOrvixOk;
    }
    OrvixAmbiBlock* ambi = p.chain->ambi;
    if (ambi->params->enable == 1) {
        ORVIX_RETURN_IF_FAILED(
            orvixAmbiRenderProcess(ambi, p.in, p.out, &p.layout.channels, &p.layout.mask, p.scratch));
        copy(p.out, p.in, kStereo, p.lowFrames);
    } else {
        ORVIX_RETURN_IF_FAILED(downmix(p.in, p.lowFrames, &p.layout, p.scratch));
    }
    return ambi->params->deviceEnable == 1 ? orvixAmbiOutputStageProcess(ambi, p.in) : kOrvixOk;
}

OrvixResult shapeBass(Pass& p) {
    for (uint32_t frame = 0; p.chain->sublm->enable != 0 && frame < p.lowFrames; frame += kSubBlock) {
        ORVIX_RETURN_IF_FAILED(
            orvixSublmProcess(p.chain->sublm, from(p.in, kStereo, frame).data(), kSubBlock, p.scratch));
    }
    for (uint32_t side = 0; side < kStereo; ++side) {
        orvixBiquadCascadeProcess(p.chain->highPass[side], p.in[side], p.lowFrames);
    }
    return kOrvixOk;
}

/// From `in` to `out`. Each of the two EQs needs an output apart from its input to cross-fade a change.
OrvixResult adaptToListener(Pass& p) {
    for (uint32_t frame = 0; frame < p.lowFrames; frame += kSubBlock) {
        ORVIX_RETURN_IF_FAILED(orvixVaeqProcess(p.chain->vaeq, from(p.in, kStereo, frame).data(), p.work.data(),
                                                kStereo, kSubBlock, p.scratch));
        ORVIX_RETURN_IF_FAILED(orvixVaeqProcess(p.chain->pereq, p.work.data(), from(p.out, kStereo, frame).data(),
                                                kStereo, kSubBlock, p.scratch));
    }
    return kOrvixOk;
}

OrvixResult equalise(Pass& p) {
    OrvixChain* chain = p.chain;
    const auto& geq = chain->geqBandType == 0 ? chain->geq10 : chain->geq5;
    for (uint32_t side = 0; side < kStereo; ++side) {
        ORVIX_RETURN_IF_FAILED(orvixGeqProcess(geq[side], p.out[side], p.lowFrames, p.scratch));
        ORVIX_RETURN_IF_FAILED(orvixAeqProcess(chain->aeq[side], p.out[side], p.out[side], p.lowFrames, p.scratch));
    }
    if (chain->dcCutEnable == 1) {
        orvixDcCutProcessPair(chain->dcCut[0], chain->dcCut[1], p.out, p.out, p.lowFrames);
    }
    return kOrvixOk;
}

/// An enabled compressor-limiter takes the headroom back with its own gain.
void setLevel(Pass& p) {
    orvixChainSmoothGain(&p.chain->smoothMain, p.out, p.chain->masterGain, kStereo, p.lowFrames);
    orvixMbhlProcess(p.chain->mbhl, p.out[0], p.out[1], p.scratch, p.lowFrames);
    if (p.chain->mbhl->enable == 0) {
        restoreLevel(p.out, kOrvixHeadroom, p.lowFrames);
    }
}

/// From the low band in `out` and the high bands to the whole stream in `in`.
OrvixResult mergeBands(Pass& p) {
    OrvixChain* chain = p.chain;
    ORVIX_RETURN_IF_FAILED(orvixChainUpdateHighBandGain(chain));
    for (HighBand& band : p.highBands) {
        if (band.frames != 0) {
            orvixChainSmoothGain(band.volume, band.buffers.data(), chain->masterGain, kStereo, band.frames);
            restoreLevel(band.buffers.data(), kHeadroomStep, band.frames);
        }
    }
    // The high bands wait for everything that delays the low band: the renderer too, and the active EQ whether it is
    // enabled or not.
    uint64_t lowBandDelay = orvixChainDynamicsLatency(chain);
    ORVIX_RETURN_IF_FAILED(orvixChainAddAmbiLatency(chain, &lowBandDelay));
    for (uint32_t side = 0; side < kStereo; ++side) {
        const uint64_t delay =
            std::min<uint64_t>(lowBandDelay + orvixAeqGetDelay(chain->aeq[side]), kOrvixMrMaxHighDelay);
        ORVIX_RETURN_IF_FAILED(orvixMrSetHighDelay(chain->mr[side], static_cast<uint32_t>(delay)));
        float* const bands[] = {p.out[side], p.highBands[0].buffers[side], p.highBands[1].buffers[side]};
        orvixMrMergeBands(chain->mr[side], bands, p.in[side], kFrames, p.scratch);
    }
    return kOrvixOk;
}

OrvixResult runFullChain(Pass& p) {
    OrvixChain* chain = p.chain;
    ORVIX_RETURN_IF_FAILED(enter(p));
    ORVIX_RETURN_IF_FAILED(controlLoudness(p));
    ORVIX_RETURN_IF_FAILED(
        orvixDeProcess(chain->deEnable, chain->deMix, p.in, p.layout.channels, p.lowFrames, p.scratch));
    ORVIX_RETURN_IF_FAILED(renderOrDownmix(p));
    ORVIX_RETURN_IF_FAILED(shapeBass(p));
    ORVIX_RETURN_IF_FAILED(adaptToListener(p));
    ORVIX_RETURN_IF_FAILED(equalise(p));
    setLevel(p);
    const bool split = chain->multirateActive == 1;
    if (split) {
        ORVIX_RETURN_IF_FAILED(mergeBands(p));
    }
    return orvixChainBalance(&chain->balanceStage, split ? p.in : p.out, p.out, kFrames, kStereo, chain->balance);
}

}  // namespace

OrvixResult orvixChainProcess(OrvixChain* chain, float* const* in, float* const* out, uint32_t channels,
                              uint32_t speakerMask, int32_t frames, void* scratch) {
    if (chain == nullptr || channels < 1 || channels > kOrvixMaxChannels) {
        return kOrvixErrArgument;
    }
    if (frames != kFrames) {
        return kOrvixErrRange;
    }
    if (chain->limiterReconfigure != 0) {
        configureLimiter(chain);
    }
    Pass pass = beginPass(chain, in, out, {channels, speakerMask}, scratch);
    return chain->bypassFlags != 0 ? runBypass(pass) : runFullChain(pass);
}
