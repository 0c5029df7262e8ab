#include "engine/instance/instance.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "engine/ambi/math/memory.h"
#include "engine/dsp/build_info.h"
#include "engine/dsp/result_check.h"
#include "engine/instance/params.h"
#include "engine/instance/tuning_transfer.h"

namespace {

constexpr uint32_t kDefaultLatency = 150;

struct Regions {
    float* samples;
    void* chainState;
    void* chainScratch;
    OrvixFader* fader;
};

/// What follows the instance record, each region on a 32-byte boundary.
Regions carveRegions(AmbiArena& arena) {
    return {arena.take<float>(2 * kOrvixMaxChannels * kOrvixBlockFrames), arena.take(orvixChainGetStateSize(nullptr)),
            arena.take(orvixChainGetScratchSize(nullptr)), arena.take<OrvixFader>()};
}

OrvixResult readStoredTuningFromChain(OrvixInstance* instance) {
    OrvixStoredTuning& stored = instance->stored;
    ORVIX_RETURN_IF_FAILED(orvixReadChainSettings(instance, &stored.tuning.settings));
    stored.geqBandTypeCopy = stored.tuning.settings.geqBandType;
    ORVIX_RETURN_IF_FAILED(
        orvixChainGetParam(instance->chain, orvixGeqRightRecordId(stored.geqBandTypeCopy), &stored.geqRight));
    return orvixChainGetParam(instance->chain, kOrvixParamBalance, &stored.balance);
}

}  // namespace

size_t orvixGetSize() {
    AmbiArena sizes;
    carveRegions(sizes);
    return sizeof(OrvixInstance) + kAmbiAlignment + sizes.used();
}

OrvixResult orvixInit(OrvixInstance* block) {
    if (block == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (!orvixIsAligned(block)) {
        return kOrvixErrAlignment;
    }
    std::memset(static_cast<void*>(block), 0, orvixGetSize());
    auto* instance = new (block) OrvixInstance{};

    AmbiArena arena(ambiAlignUp(instance + 1));
    const Regions regions = carveRegions(arena);
    for (size_t k = 0; k < instance->buffers.size(); ++k) {
        instance->buffers[k] = regions.samples + k * kOrvixBlockFrames;
    }
    instance->chainScratch = regions.chainScratch;
    instance->fader = regions.fader;
    ORVIX_RETURN_IF_FAILED(orvixChainCreate(&instance->chain, regions.chainState, nullptr, nullptr));
    ORVIX_RETURN_IF_FAILED(orvixFaderInit(instance->fader));

    orvixRestartStream(instance);
    orvixInstanceDefaults(instance);
    return readStoredTuningFromChain(instance);
}

OrvixResult orvixCreate(OrvixInstance** out) {
    if (out == nullptr) {
        return kOrvixErrNullInstance;
    }
    *out = static_cast<OrvixInstance*>(::operator new(orvixGetSize(), std::nothrow));
    if (*out == nullptr) {
        return kOrvixErrOutOfMemory;
    }
    const OrvixResult result = orvixInit(*out);
    if (result < 0) {
        ::operator delete(*out);
        *out = nullptr;
    }
    return result;
}

OrvixResult orvixDestroy(OrvixInstance* instance) {
    if (instance == nullptr) {
        return kOrvixErrNullInstance;
    }
    ORVIX_RETURN_IF_FAILED(orvixChainFree(instance->chain, nullptr));
    ::operator delete(instance);
    return kOrvixOk;
}

void orvixInstanceDefaults(OrvixInstance* instance) {
    instance->holdState = 0;
    instance->fadeOnChange = 0;
    instance->awaitsSilence = false;
    instance->stateBlobVersion = kOrvixStateBlobVersion;
    instance->inputRate = instance->outputRate = kOrvixDefaultSampleRate;
    instance->inputMask = instance->outputMask = kOrvixMaskStereo;
    instance->inputChannels = instance->outputChannels = std::popcount(kOrvixMaskStereo);
    instance->latency = kDefaultLatency;
    instance->buildInfoText = orvixBuildInfoText();
    instance->versionText = kOrvixVersionText;
    orvixFaderSetFadeIn(instance->fader, kOrvixMaxFadeBlocks, kOrvixBlockFrames);
    orvixFaderSetFadeOut(instance->fader, kOrvixMaxFadeBlocks, kOrvixBlockFrames);
    orvixBindFramer(instance);
}

void orvixClearBuffers(OrvixInstance* instance) {
    std::copy_n(instance->buffers.begin(), kOrvixMaxChannels, instance->inputs.begin());
    std::copy_n(instance->buffers.begin() + kOrvixMaxChannels, kOrvixMaxChannels, instance->outputs.begin());
    for (float* buffer : instance->buffers) {
        std::fill_n(buffer, kOrvixBlockFrames, 0.0F);
    }
}

void orvixBindFramer(OrvixInstance* instance) {
    orvixFramerBind(&instance->framer, instance->inputChannels, instance->outputChannels, instance->inputs.data(),
                    instance->outputs.data());
}

void orvixRestartStream(OrvixInstance* instance) {
    orvixFramerInit(&instance->framer, instance->framerInputCursor.data(), instance->framerOutputCursor.data(),
                    instance->framerInputBase.data(), instance->framerOutputBase.data(), kOrvixBlockFrames);
    orvixSetFraming(instance, kOrvixBlockFrames);
    orvixClearBuffers(instance);
    orvixBindFramer(instance);
}

void orvixSetFraming(OrvixInstance* instance, uint32_t value) {
    orvixFramerSetMode(&instance->framer, value, &instance->framingLatency, &instance->frameGranularity);
}

OrvixResult orvixUpdateOutputLayout(OrvixInstance* instance) {
    const OrvixSpeakerMask mask = instance->chain->outputMask;
    if (mask == instance->outputMask) {
        return kOrvixOk;
    }
    instance->outputMask = mask;
    instance->outputChannels = std::popcount(mask);
    orvixBindFramer(instance);
    return orvixChainReset(instance->chain);
}
