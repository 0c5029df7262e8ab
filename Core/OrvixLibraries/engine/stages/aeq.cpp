/*
 * Runs a channel's EQ and moves its settings between the parameter interface, which speaks Q15,
 * and an OrvixAeq record that keeps gains as floats. The record, the FIR and the biquad cascade
 * share one block in that order, so the size query and the creation must add up the same pieces.
 * Parameter ids go through one row table to the direct setters, while filters arrive by
 * orvixAeqSetBiquads and orvixAeqLoadFir. Processing reads whatever those calls left in the
 * record, with the FIR ahead of the cascade.
 */
#include "engine/stages/aeq.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "engine/dsp/delay.h"
#include "engine/dsp/fixed_point.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/versions.h"
#include "engine/stages/aeq/fir.h"
#include "engine/stages/param_rows.h"

namespace {

// Both orvixAeqGetSize and orvixAeqCreate count the record with this fixed figure, so the offsets
// of the FIR and the cascade hang on it.
constexpr uint32_t kRecordSize = 280;
constexpr uint8_t kLeastCommonMinorVersion = 1;
constexpr int32_t kOneSectionOrder = 2;

using Settings = OrvixAeqSettings;

// A row is found by its id less kOrvixParamAeqEnable, so the rows must stand in the order of the
// ids. The offsets are those of Settings, not of OrvixAeq. The assertion below notices a missing
// row, but not two that are swapped.
constexpr OrvixParamRow<OrvixAeq> kRows[] = {
    {offsetof(Settings, enable), 4, 0, 1, kOrvixErrAeqEnable, orvixApplyWith<orvixAeqSetEnable>},
    {offsetof(Settings, inputGain), 2, 0, kOrvixUnityQ15, kOrvixErrAeqInputGain, orvixApplyWith<orvixAeqSetInputGain>},
    {offsetof(Settings, outputGain), 2, 0, kOrvixUnityQ15, kOrvixErrAeqOutputGain,
     orvixApplyWith<orvixAeqSetOutputGain>},
    {offsetof(Settings, bypassGain), 2, 0, kOrvixUnityQ15, kOrvixErrAeqBypassGain,
     orvixApplyWith<orvixAeqSetBypassGain>},
};
static_assert(std::size(kRows) == kOrvixParamAeqCoeffs - kOrvixParamAeqEnable);

bool isOwnId(OrvixParamId id) {
    return id >= kOrvixParamAeqEnable && id <= kOrvixParamAeqAll;
}

OrvixResult setGain(float& gain, int16_t q15) {
    return orvixStoreUnitGain(gain, orvixGainFromQ15(q15));
}

}  // namespace

// config[1] plays no part here: the FIR is counted at its default size, just as in orvixAeqCreate.
uint32_t orvixAeqGetSize(const uint32_t config[2]) {
    return kRecordSize + orvixAeqFirGetSize(nullptr) + orvixBiquadCascadeGetSize(static_cast<int32_t>(config[0]));
}

uint32_t orvixAeqGetScratchSize() {
    return kOrvixAeqFirScratchSize;
}

OrvixResult orvixAeqCreate(OrvixAeq** out, void* block, OrvixAllocFn alloc, void* ctx, const uint32_t config[2]) {
    *out = nullptr;
    if (!orvixCommonLibIsCompatible(kLeastCommonMinorVersion)) {
        return kOrvixErrCommonVersion;
    }
    // The arena ends where the cascade begins, so the record and the FIR are confined to the front
    // of a caller's block.
    const uint32_t sizeAheadOfCascade = kRecordSize + orvixAeqFirGetSize(nullptr);
    OrvixArena arena(block, sizeAheadOfCascade, alloc, ctx);
    auto* aeq = arena.createWhole<OrvixAeq, kRecordSize>();
    if (aeq == nullptr) {
        return kOrvixErrCommonAlloc;
    }
    aeq->maxOrder = config[0];
    aeq->maxFirOrder = config[1];

    // An order is one less than the number of taps: a largest order of 1023 asks for 1024 taps.
    OrvixResult result = orvixAeqFirCreate(&aeq->fir, arena, aeq->maxFirOrder + 1);
    if (result == kOrvixOk) {
        void* cascadeBlock = block != nullptr ? static_cast<std::byte*>(block) + sizeAheadOfCascade : nullptr;
        result = orvixBiquadCascadeCreate(&aeq->cascade, cascadeBlock, alloc, ctx, static_cast<int32_t>(aeq->maxOrder));
    }
    // The caller's pointer stays null unless the FIR and the cascade were both created.
    if (result == kOrvixOk) {
        *out = aeq;
    }
    return result;
}

OrvixResult orvixAeqReset(OrvixAeq* aeq) {
    orvixBiquadCascadeReset(aeq->cascade, kOneSectionOrder);
    return kOrvixOk;
}

OrvixResult orvixAeqProcess(OrvixAeq* aeq, float* in, float* out, uint32_t n, void* scratch) {
    if (aeq->enable != 0) {
        // The filters work in place on the input, which is why `in` is lost. While disabled they
        // are skipped altogether, and their state stands still until the EQ is enabled again.
        orvixApplyGain(in, n, aeq->inputGain);
        if (aeq->firTaps > 1) {
            orvixAeqFirProcess(aeq->fir, in, n, scratch);
        }
        orvixBiquadCascadeProcess(aeq->cascade, in, n);
    }
    orvixVecCopy(in, out, n);
    orvixApplyGain(out, n, aeq->enable != 0 ? aeq->outputGain : aeq->bypassGain);
    // The delay lies outside the branch, so switching the EQ on or off does not change the
    // latency.
    orvixDelayBlock(aeq->history, out, n, aeq->delay);
    return kOrvixOk;
}

OrvixResult orvixAeqSetParam(OrvixAeq* aeq, OrvixParamId id, const void* value) {
    if (aeq == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (id == kOrvixParamAeqCoeffs) {
        // The set itself may be a passing copy, but the coefficient array it points to is the
        // caller's. Whatever goes wrong in the setter is reported as the one error of this
        // parameter.
        const auto biquads = orvixReadValue<OrvixAeqBiquadSet>(value);
        return orvixAeqSetBiquads(aeq, &biquads) == kOrvixOk ? kOrvixOk : kOrvixErrAeqBiquads;
    }
    return isOwnId(id) ? orvixSetRowOrAll(kRows, aeq, id - kOrvixParamAeqEnable, value) : kOrvixOk;
}

OrvixResult orvixAeqGetParam(const OrvixAeq* aeq, OrvixParamId id, void* out) {
    if (aeq == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (id == kOrvixParamAeqCoeffs) {
        return kOrvixWarnNotReadable;
    }
    if (isOwnId(id)) {
        // The record holds floats, so a Q15 image is built for the rows to read from by their
        // offsets.
        const Settings settings = {aeq->enable, orvixGainToQ15(aeq->inputGain), orvixGainToQ15(aeq->outputGain),
                                   orvixGainToQ15(aeq->bypassGain)};
        orvixGetRowOrAll(kRows, &settings, id - kOrvixParamAeqEnable, out);
    }
    return kOrvixOk;
}

OrvixResult orvixAeqSetBiquads(OrvixAeq* aeq, const OrvixAeqBiquadSet* biquads) {
    // Checked ahead of the cascade, so a refused FIR order leaves the sections as they were. The
    // signed comparison lets a negative order pass; as an unsigned number, -1 would be refused as
    // 4294967295.
    if (biquads->firOrder > static_cast<int32_t>(aeq->maxFirOrder)) {
        return kOrvixErrCommonRange;
    }
    return orvixBiquadCascadeSetSections(aeq->cascade, biquads->order, biquads->coeffs);
}

OrvixResult orvixAeqLoadFir(OrvixAeq* aeq, int32_t taps, uint32_t /*rate*/, uint16_t format, const int16_t* coeffs,
                            void* scratch) {
    // A negative count becomes 0 and switches the FIR off. With a largest order of 1023, 1024 taps
    // are accepted and 1025 refused.
    const uint32_t count = std::max(taps, 0);
    if (count > aeq->maxFirOrder + 1) {
        return kOrvixErrCommonRange;
    }
    aeq->firTaps = count;
    return count > 1 ? orvixAeqFirLoad(aeq->fir, count, format, coeffs, scratch) : kOrvixOk;
}

void orvixAeqSetDelay(OrvixAeq* aeq, uint16_t samples) {
    aeq->delay = samples;
}
uint16_t orvixAeqGetDelay(const OrvixAeq* aeq) {
    return aeq->delay;
}

OrvixResult orvixAeqSetEnable(OrvixAeq* aeq, uint32_t enable) {
    if (enable > 1) {
        return kOrvixErrCommonRange;
    }
    aeq->enable = enable;
    return kOrvixOk;
}

OrvixResult orvixAeqSetInputGain(OrvixAeq* aeq, int16_t q15) {
    return setGain(aeq->inputGain, q15);
}
OrvixResult orvixAeqSetOutputGain(OrvixAeq* aeq, int16_t q15) {
    return setGain(aeq->outputGain, q15);
}
OrvixResult orvixAeqSetBypassGain(OrvixAeq* aeq, int16_t q15) {
    return setGain(aeq->bypassGain, q15);
}

uint16_t orvixAeqGetInputGainQ15(const OrvixAeq* aeq) {
    return orvixGainToQ15(aeq->inputGain);
}
uint16_t orvixAeqGetOutputGainQ15(const OrvixAeq* aeq) {
    return orvixGainToQ15(aeq->outputGain);
}
uint16_t orvixAeqGetBypassGainQ15(const OrvixAeq* aeq) {
    return orvixGainToQ15(aeq->bypassGain);
}
