/*
 * Sets and reads the chain's single-word parameters. A setter passes its value through the tuning
 * table's range check, stores it as a word of the chain, and then hands it on where a stage or a
 * derived value depends on it. The delays of the active EQs are the exception: they live in the
 * stages and are read back from there. Reads go through one switch by id, and the words that the
 * setters derive, such as the linear gains, have no id there.
 */
#include "engine/chain/chain_words.h"

#include <cmath>

#include "engine/chain/ambi_block.h"
#include "engine/chain/tuning_table.h"
#include "engine/dsp/biquad_cascade.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/result_check.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/aeq.h"
#include "engine/stages/hp_mix.h"

namespace {

// The null test comes first, so a null chain is refused without a table lookup. The entry found is
// used directly, so an id passed here needs its place in the tuning table.
OrvixResult check(const OrvixChain* chain, OrvixParamId id, int64_t value) {
    return chain != nullptr && orvixFindTuningEntry(id)->accepts(value) ? kOrvixOk : kOrvixErrArgument;
}

// The member pointer picks the word, so one body serves words of different types. The value
// travels as int64_t, which holds both uint32_t and negative int32_t values unchanged: 0xFFFFFFFF
// is checked as 4294967295, not as -1. The narrowing cast comes after the check has passed.
template <typename Word>
OrvixResult store(OrvixChain* chain, OrvixParamId id, Word OrvixChain::*word, int64_t value) {
    ORVIX_RETURN_IF_FAILED(check(chain, id, value));
    chain->*word = static_cast<Word>(value);
    return kOrvixOk;
}

// The check sees the full 32 bits and the cast to 16 follows it. The other way round, 65537 would
// be judged as 1.
OrvixResult setAeqDelay(OrvixChain* chain, OrvixParamId id, size_t side, uint32_t samples) {
    ORVIX_RETURN_IF_FAILED(check(chain, id, samples));
    orvixAeqSetDelay(chain->aeq[side], static_cast<uint16_t>(samples));
    return kOrvixOk;
}

}  // namespace

void orvixChainUpdateBypass(OrvixChain* chain) {
    // The comparison has to come before the copy below, which makes both words equal. The flag is
    // raised here but not cleared, so a request that is still pending survives a call without a
    // change.
    if (chain->bypassFlags != chain->requestedBypassFlags) {
        chain->limiterReconfigure = 1;
    }
    chain->bypassFlags = chain->requestedBypassFlags;
    // Worked out on every call, even when the flags stay the same, so a call after a change of
    // inputMask brings the output mask up to date.
    chain->outputMask = (chain->bypassFlags & kOrvixBypassNoDownmix) != 0 ? chain->inputMask : kOrvixMaskStereo;
}

// Device 0 takes filter set 2, and any other accepted value takes set 1. The word is already
// stored when the filter set is chosen, so it stays even if that step answers an error.
OrvixResult orvixChainSetOutputDevice(OrvixChain* chain, uint32_t value) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamOutputDevice, &OrvixChain::outputDevice, value));
    return orvixAmbiSetFilterSet(chain->ambi, value == 0 ? 2 : 1);
}

OrvixResult orvixChainSetModeWord(OrvixChain* chain, uint32_t value) {
    // Bit 0 is forced on before the check, so the range test sees the value that is stored: 4 is
    // checked, kept and read back as 5.
    return store(chain, kOrvixParamModeWord, &OrvixChain::modeWord, value | 1);
}

OrvixResult orvixChainSetBypassFlags(OrvixChain* chain, uint32_t value) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamBypassFlags, &OrvixChain::requestedBypassFlags, value));
    orvixChainUpdateBypass(chain);
    return kOrvixOk;
}

OrvixResult orvixChainSetHpfEnable(OrvixChain* chain, uint32_t value) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamHpfEnable, &OrvixChain::highPassEnable, value));
    for (OrvixBiquadCascade* cascade : chain->highPass) {
        orvixSetEnableWord(cascade, value);
    }
    return kOrvixOk;
}

OrvixResult orvixChainSetDeEnable(OrvixChain* chain, uint32_t value) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamDeEnable, &OrvixChain::deEnable, value));
    orvixSetEnableWord(chain->deMix, value);
    return kOrvixOk;
}

// A refusal by the stage is passed on, but the new level then remains in the chain's word.
OrvixResult orvixChainSetDeLevel(OrvixChain* chain, int16_t q15) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamDeLevel, &OrvixChain::deLevel, q15));
    return orvixHpMixSetWetGain(chain->deMix, q15);
}

OrvixResult orvixChainSetDcCutEnable(OrvixChain* chain, uint32_t value) {
    return store(chain, kOrvixParamDcCutEnable, &OrvixChain::dcCutEnable, value);
}

OrvixResult orvixChainSetPreDownmixEnable(OrvixChain* chain, uint32_t value) {
    return store(chain, kOrvixParamPreDownmixEnable, &OrvixChain::preDownmixEnable, value);
}

// Type 0 stands for the geq10 pair and any other for geq5 when the high-band gain is worked out.
// That gain is not renewed here; orvixChainUpdateHighBandGain does it.
OrvixResult orvixChainSetGeqBandType(OrvixChain* chain, uint32_t value) {
    return store(chain, kOrvixParamGeqBandType, &OrvixChain::geqBandType, value);
}

OrvixResult orvixChainSetMasterVolume(OrvixChain* chain, uint32_t q23) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamMasterVolume, &OrvixChain::masterVolume, q23));
    // kOrvixUnityQ23 becomes 1.0 and half of it 0.5. The smoothed gains are left alone here.
    chain->masterGain = static_cast<float>(q23) / static_cast<float>(kOrvixUnityQ23);
    return kOrvixOk;
}

OrvixResult orvixChainSetMasterVolumeImmediate(OrvixChain* chain, uint32_t q23) {
    ORVIX_RETURN_IF_FAILED(orvixChainSetMasterVolume(chain, q23));
    // The jump uses masterGain, so the setter above has to run first. It puts the four smoothed
    // gains at the new volume at once.
    for (OrvixSmoothedGain* gain :
         {&chain->smoothMain, &chain->smoothHigh1, &chain->smoothHigh2, &chain->smoothBypass}) {
        orvixSmoothedGainJump(gain, chain->masterGain);
    }
    return kOrvixOk;
}

OrvixResult orvixChainSetBypassGain(OrvixChain* chain, int32_t milliDb) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamBypassGain, &OrvixChain::bypassGainMilliDb, milliDb));
    // Thousandths of a decibel to an amplitude factor, hence 20 * 1000: -6000 gives 10^-0.3, about
    // 0.501, and 0 gives 1.
    chain->bypassGain = std::pow(10.0F, static_cast<float>(milliDb) / 20000.0F);
    return kOrvixOk;
}

OrvixResult orvixChainSetAeqLeftDelay(OrvixChain* chain, uint32_t samples) {
    return setAeqDelay(chain, kOrvixParamAeqLeftDelay, 0, samples);
}

OrvixResult orvixChainSetAeqRightDelay(OrvixChain* chain, uint32_t samples) {
    return setAeqDelay(chain, kOrvixParamAeqRightDelay, 1, samples);
}

OrvixResult orvixChainSetBalance(OrvixChain* chain, int32_t value) {
    ORVIX_RETURN_IF_FAILED(store(chain, kOrvixParamBalance, &OrvixChain::balance, value));
    orvixBalanceSet(&chain->balanceStage, value);
    return kOrvixOk;
}

OrvixResult orvixChainGetWord(const OrvixChain* chain, OrvixParamId id, void* out) {
    if (chain == nullptr) {
        return kOrvixErrArgument;
    }
    switch (id) {
        case kOrvixParamOutputDevice:
            return orvixAnswer(out, chain->outputDevice);
        case kOrvixParamHpfEnable:
            return orvixAnswer(out, chain->highPassEnable);
        case kOrvixParamDeEnable:
            // Answered from the stage's own enable word, not from the chain's deEnable.
            return orvixAnswer(out, chain->deMix->enable);
        case kOrvixParamDeLevel:
            return orvixAnswer(out, chain->deLevel);
        case kOrvixParamDcCutEnable:
            return orvixAnswer(out, chain->dcCutEnable);
        case kOrvixParamPreDownmixEnable:
            return orvixAnswer(out, chain->preDownmixEnable);
        case kOrvixParamModeWord:
            return orvixAnswer(out, chain->modeWord);
        case kOrvixParamBypassFlags:
            // These are the flags in effect, which can differ from the requested ones until
            // orvixChainUpdateBypass has run.
            return orvixAnswer(out, chain->bypassFlags);
        case kOrvixParamMasterVolume:
            return orvixAnswer(out, chain->masterVolume);
        case kOrvixParamBypassGain:
            return orvixAnswer(out, chain->bypassGainMilliDb);
        case kOrvixParamAeqLeftDelay:
            // The explicit type gives the answer the same width that the setter takes, whatever
            // type the stage's getter has.
            return orvixAnswer<uint32_t>(out, orvixAeqGetDelay(chain->aeq[0]));
        case kOrvixParamAeqRightDelay:
            return orvixAnswer<uint32_t>(out, orvixAeqGetDelay(chain->aeq[1]));
        case kOrvixParamGeqBandType:
            return orvixAnswer(out, chain->geqBandType);
        case kOrvixParamBalance:
            return orvixAnswer(out, chain->balance);
        default:
            // An id without a word here still counts as success, so kOrvixOk alone does not tell
            // that `out` was written.
            return kOrvixOk;
    }
}
