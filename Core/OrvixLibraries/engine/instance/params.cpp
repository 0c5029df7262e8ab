#include "engine/instance/params.h"

#include <bit>

#include "engine/chain/chain_words.h"
#include "engine/dsp/build_info.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/result_check.h"
#include "engine/instance/tuning_store.h"
#include "engine/instance/tuning_transfer.h"

namespace {

OrvixResult getLatency(OrvixInstance* instance, void* out) {
    ORVIX_RETURN_IF_FAILED(orvixChainGetLatency(instance->chain, &instance->latency));
    return orvixAnswer(out, instance->latency);
}

OrvixResult getFaderPhase(const OrvixInstance* instance, void* out) {
    uint32_t phase = kOrvixPhaseIdle;
    ORVIX_RETURN_IF_FAILED(orvixFaderGetPhase(instance->fader, &phase));
    return orvixAnswer(out, phase);
}

OrvixResult setSampleRate(OrvixInstance* instance, uint32_t rate) {
    ORVIX_RETURN_IF_FAILED(orvixChainSetSampleRate(instance->chain, rate));
    instance->inputRate = instance->outputRate = rate;
    ORVIX_RETURN_IF_FAILED(orvixChainReset(instance->chain));
    return orvixUpdateOutputLayout(instance);
}

OrvixResult setInputMask(OrvixInstance* instance, OrvixSpeakerMask mask) {
    if (mask == instance->inputMask) {
        return kOrvixOk;
    }
    const uint32_t channels = std::popcount(mask);
    if (channels > kOrvixMaxChannels) {
        return kOrvixErrTooManyChannels;
    }
    ORVIX_RETURN_IF_FAILED(orvixChainSetInputMask(instance->chain, mask));
    instance->inputMask = mask;
    instance->inputChannels = channels;
    orvixRestartStream(instance);
    return orvixUpdateOutputLayout(instance);
}

OrvixResult setFraming(OrvixInstance* instance, uint32_t value) {
    if (value > kOrvixBlockFrames) {
        return kOrvixErrFraming;
    }
    orvixSetFraming(instance, value);
    return kOrvixOk;
}

/// Each output device has FIR filters of its own.
OrvixResult setOutputDevice(OrvixInstance* instance, uint32_t device) {
    if (orvixChainSetOutputDevice(instance->chain, device) < 0) {
        return kOrvixErrOutputDevice;
    }
    const OrvixStageBlocks& blocks = instance->stored.tuning.blocks;
    const OrvixResult result = device == 1 ? orvixApplyParam(instance, kOrvixParamAeqAltFir, &blocks.aeqAltFir)
                                           : orvixApplyParam(instance, kOrvixParamAeqCoeffs, &blocks.aeq);
    ORVIX_RETURN_IF_FAILED(orvixUpdateOutputLayout(instance));
    return result;
}

/// The volume is also what "Master Volume" records, so that the end of a hold, which applies that again, keeps it.
OrvixResult setMasterVolumeNow(OrvixInstance* instance, const void* value) {
    ORVIX_RETURN_IF_FAILED(
        orvixChainSetParam(instance->chain, kOrvixParamMasterVolumeImmediate, value, instance->chainScratch));
    return orvixTuningStore(&instance->stored, kOrvixParamMasterVolume, value).result;
}

OrvixResult setWord(uint32_t* word, uint32_t value, uint32_t max, OrvixResult refusal) {
    if (value > max) {
        return refusal;
    }
    *word = value;
    return kOrvixOk;
}

}  // namespace

OrvixResult orvixGetParam(OrvixInstance* instance, OrvixParamId id, void* out) {
    return out == nullptr ? kOrvixErrArgument : orvixGetInstanceParam(instance, id, out);
}

OrvixResult orvixGetInstanceParam(OrvixInstance* instance, OrvixParamId id, void* out) {
    if (id == kOrvixParamBuildInfo || id == kOrvixParamVersion) {
        return orvixAnswer<const char*>(out, id == kOrvixParamBuildInfo ? orvixBuildInfoText() : kOrvixVersionText);
    }
    if (instance == nullptr) {
        return kOrvixErrNullInstance;
    }
    switch (id) {
        case kOrvixParamSampleRate:
        case kOrvixParamOutputSampleRate:
            return orvixAnswer(out, instance->chain->sampleRate);
        case kOrvixParamInputChannels:
            return orvixAnswer(out, instance->inputChannels);
        case kOrvixParamInputMask:
            return orvixAnswer(out, instance->inputMask);
        case kOrvixParamOutputChannels:
            return orvixAnswer(out, instance->outputChannels);
        case kOrvixParamOutputMask:
            return orvixAnswer(out, instance->chain->outputMask);
        case kOrvixParamDefaults:
        case kOrvixParamReset:
        case kOrvixParamClearBuffers:
            return kOrvixWarnNotReadable;
        case kOrvixParamFraming:
            return orvixAnswer(out, instance->framingLatency);
        case kOrvixParamFrameGranularity:
            return orvixAnswer(out, instance->frameGranularity);
        case kOrvixParamLatency:
            return getLatency(instance, out);
        case kOrvixParamHoldState:
            return orvixAnswer(out, instance->holdState);
        case kOrvixParamFadeOutBlocks:
            return orvixAnswer(out, instance->fader->fadeOutBlocks);
        case kOrvixParamHoldBlocks:
            return orvixAnswer(out, instance->fader->holdBlocks);
        case kOrvixParamFadeInBlocks:
            return orvixAnswer(out, instance->fader->fadeInBlocks);
        case kOrvixParamFader:
            return getFaderPhase(instance, out);
        case kOrvixParamFadeOnChange:
            return orvixAnswer(out, instance->fadeOnChange);
        case kOrvixParamChainSettings:
            return orvixReadChainSettings(instance, static_cast<OrvixChainSettings*>(out));
        case kOrvixParamTuning:
            return orvixReadTuning(instance, static_cast<OrvixTuning*>(out));
        case kOrvixParamStateBlobVersion:
            return orvixAnswer(out, instance->stateBlobVersion);
        case kOrvixParamStateBlob:
            return orvixReadStateBlob(instance, static_cast<OrvixStateBlob*>(out));
        case kOrvixParamStageBlocks:
            return orvixAnswer(out, instance->stored.tuning.blocks);
        case kOrvixParamStoredTuning:
            return orvixAnswer(out, instance->stored.tuning);
        default:
            return orvixChainGetParam(instance->chain, id, out);
    }
}

OrvixResult orvixApplyParam(OrvixInstance* instance, OrvixParamId id, const void* value) {
    OrvixChain* chain = instance->chain;
    const auto word = [value] { return orvixReadValue<uint32_t>(value); };
    switch (id) {
        case kOrvixParamSampleRate:
            return setSampleRate(instance, word());
        case kOrvixParamInputMask:
            return setInputMask(instance, orvixReadValue<OrvixSpeakerMask>(value));
        case kOrvixParamInputChannels:
        case kOrvixParamOutputSampleRate:
        case kOrvixParamOutputChannels:
        case kOrvixParamOutputMask:
        case kOrvixParamFrameGranularity:
        case kOrvixParamLatency:
        case kOrvixParamBuildInfo:
        case kOrvixParamVersion:
            return kOrvixWarnReadOnly;
        case kOrvixParamDefaults:
            orvixInstanceDefaults(instance);
            return orvixChainDefaults(chain);
        case kOrvixParamReset:
            return orvixChainReset(chain);
        case kOrvixParamClearBuffers:
            orvixClearBuffers(instance);
            return kOrvixOk;
        case kOrvixParamFraming:
            return setFraming(instance, word());
        case kOrvixParamOutputDevice:
            return setOutputDevice(instance, word());
        case kOrvixParamFadeOnChange:
            return setWord(&instance->fadeOnChange, word(), 1, kOrvixErrFadeOnChange);
        case kOrvixParamModeWord:
            return orvixChainSetModeWord(chain, word()) < 0 ? kOrvixErrModeWord : orvixUpdateOutputLayout(instance);
        case kOrvixParamBypassFlags:
            return orvixChainSetBypassFlags(chain, word()) < 0 ? kOrvixErrBypassFlags
                                                               : orvixUpdateOutputLayout(instance);
        case kOrvixParamChainSettings:
            return orvixApplyChainSettings(instance, *static_cast<const OrvixChainSettings*>(value));
        case kOrvixParamTuning:
            return orvixApplyTuning(instance, *static_cast<const OrvixTuning*>(value));
        case kOrvixParamStateBlobVersion:
            return setWord(&instance->stateBlobVersion, word(), kOrvixStateBlobVersion, kOrvixErrStateBlobVersion);
        case kOrvixParamStateBlob:
            return orvixApplyStateBlob(instance, *static_cast<const OrvixStateBlob*>(value));
        case kOrvixParamStageBlocks:
            return orvixSetStageBlocksNow(instance, *static_cast<const OrvixStageBlocks*>(value));
        case kOrvixParamMasterVolumeImmediate:
            return setMasterVolumeNow(instance, value);
        default:
            return orvixChainSetParam(chain, id, value, instance->chainScratch);
    }
}
