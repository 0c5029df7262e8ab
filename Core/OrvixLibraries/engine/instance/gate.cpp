#include "engine/dsp/param_value.h"
#include "engine/dsp/result_check.h"
#include "engine/instance/params.h"
#include "engine/instance/tuning_store.h"
#include "engine/instance/tuning_transfer.h"

namespace {

uint32_t faderPhase(const OrvixInstance* instance) {
    uint32_t phase = kOrvixPhaseIdle;
    orvixFaderGetPhase(instance->fader, &phase);
    return phase;
}

bool isRamping(uint32_t phase) {
    return phase == kOrvixPhaseFadingIn || phase == kOrvixPhaseFadingOut;
}

bool isCommand(OrvixParamId id) {
    return id == kOrvixParamDefaults || id == kOrvixParamReset || id == kOrvixParamClearBuffers;
}

OrvixResult setHold(OrvixInstance* instance, uint32_t value) {
    if (value > 1) {
        return kOrvixErrHoldState;
    }
    if (value == 0) {
        return orvixReleaseHold(instance);
    }
    instance->holdState = 1;
    return kOrvixOk;
}

OrvixResult setFadeLength(OrvixInstance* instance, uint32_t blocks, OrvixResult refusal,
                          OrvixResult (*setLength)(OrvixFader*, int32_t, int32_t)) {
    if (blocks > kOrvixMaxFadeBlocks) {
        return refusal;
    }
    const uint32_t phase = faderPhase(instance);
    if (phase != kOrvixPhaseIdle && phase != kOrvixPhaseMuted) {
        return kOrvixWarnFaderBusy;
    }
    return setLength(instance->fader, blocks, kOrvixBlockFrames);
}

OrvixResult setHoldLength(OrvixInstance* instance, uint32_t blocks) {
    if (blocks > kOrvixMaxFadeBlocks) {
        return kOrvixErrHoldBlocks;
    }
    return faderPhase(instance) == kOrvixPhaseIdle ? orvixFaderSetHold(instance->fader, blocks) : kOrvixWarnFaderBusy;
}

OrvixResult setFaderMode(OrvixInstance* instance, uint32_t mode) {
    if (mode > kOrvixFaderOutOnly) {
        return kOrvixErrFader;
    }
    if (mode == kOrvixFaderOutAndIn && faderPhase(instance) != kOrvixPhaseIdle) {
        return kOrvixWarnFaderBusy;
    }
    return orvixFaderSetMode(instance->fader, mode);
}

OrvixResult applyAtOnce(OrvixInstance* instance, OrvixParamId id, const void* value) {
    const bool wasHeld = instance->holdState != 0;
    const OrvixResult result = orvixApplyParam(instance, id, value);
    const bool holdEnded = wasHeld && instance->holdState == 0;  // The defaults end it.
    return result >= 0 && holdEnded ? orvixApplyStoredTuning(instance) : result;
}

}  // namespace

OrvixResult orvixSetParam(OrvixInstance* instance, OrvixParamId id, const void* value) {
    const bool readOnly =
        id == kOrvixParamStoredTuning || id == kOrvixParamOutputChannels || id == kOrvixParamOutputMask;
    return instance != nullptr && readOnly ? kOrvixWarnReadOnly : orvixSetFaderParam(instance, id, value);
}

OrvixResult orvixSetFaderParam(OrvixInstance* instance, OrvixParamId id, const void* value) {
    if (instance == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (value == nullptr && !isCommand(id)) {
        return kOrvixErrArgument;
    }
    switch (id) {
        case kOrvixParamHoldState:
            return setHold(instance, orvixReadValue<uint32_t>(value));
        case kOrvixParamFadeOutBlocks:
            return setFadeLength(instance, orvixReadValue<uint32_t>(value), kOrvixErrFadeOutBlocks,
                                 orvixFaderSetFadeOut);
        case kOrvixParamHoldBlocks:
            return setHoldLength(instance, orvixReadValue<uint32_t>(value));
        case kOrvixParamFadeInBlocks:
            return setFadeLength(instance, orvixReadValue<uint32_t>(value), kOrvixErrFadeInBlocks, orvixFaderSetFadeIn);
        case kOrvixParamFader:
            return setFaderMode(instance, orvixReadValue<uint32_t>(value));
        default:
            return orvixStoreTuningParam(instance, id, value);
    }
}

OrvixResult orvixStoreTuningParam(OrvixInstance* instance, OrvixParamId id, const void* value) {
    if (!orvixIsTuningParam(id)) {
        return applyAtOnce(instance, id, value);
    }
    const OrvixStoreOutcome outcome = orvixTuningStore(&instance->stored, id, value);
    if (!outcome.recorded) {
        return outcome.result;
    }
    const OrvixResult delivered = orvixDeliverTuningChange(instance, id, value);
    return delivered >= 0 && outcome.result < 0 ? outcome.result : delivered;
}

OrvixResult orvixDeliverTuningChange(OrvixInstance* instance, OrvixParamId id, const void* value) {
    const bool wasHeld = instance->holdState != 0;
    const OrvixResult result = orvixStartUpdateFade(instance);
    if (result < 0 || wasHeld || instance->holdState != 0) {
        return result;  // The end of the hold applies the change, or has just done so.
    }
    return orvixApplyParam(instance, id, value);
}

OrvixResult orvixStartUpdateFade(OrvixInstance* instance) {
    if (instance->fadeOnChange == 0) {
        return kOrvixOk;
    }
    const uint32_t phase = faderPhase(instance);
    if (phase == kOrvixPhaseIdle) {
        instance->holdState = 1;
        return orvixFaderSetMode(instance->fader, kOrvixFaderOutAndIn);
    }
    if (phase == kOrvixPhaseLoaded || isRamping(phase)) {
        instance->holdState = 1;
        instance->awaitsSilence = true;
        return isRamping(phase) ? kOrvixWarnFaderBusy : kOrvixOk;
    }
    return orvixReleaseHold(instance);
}

OrvixResult orvixServeWaitingChange(OrvixInstance* instance) {
    if (!instance->awaitsSilence || instance->fader->mutePointDue) {
        return kOrvixOk;
    }
    switch (faderPhase(instance)) {
        case kOrvixPhaseIdle:
            return orvixFaderSetMode(instance->fader, kOrvixFaderOutAndIn);
        case kOrvixPhaseMuted:
            return orvixReleaseHold(instance);
        default:
            return kOrvixOk;
    }
}

OrvixResult orvixReleaseHold(OrvixInstance* instance) {
    if (instance->holdState == 0) {
        return kOrvixOk;
    }
    if (isRamping(faderPhase(instance))) {
        return kOrvixWarnFaderBusy;
    }
    instance->holdState = 0;
    instance->awaitsSilence = false;
    return orvixApplyStoredTuning(instance);
}
