/*
 * Checks the coefficient records of the stages and loads them into the chain. A check converts the
 * fixed-point words into a local trial set, so a bad record is refused before the chain changes; a
 * setter repeats the check and then converts into the chain's own set. The high-pass and active EQ
 * sets go on to the loaders of rate_loaders, which bind the stages to them. FIR taps go from the
 * record to the stage, and the output device decides which record supplies them: device 0 uses the
 * active EQ record, device 1 the alternative one.
 */
#include "engine/chain/stage_blocks.h"

#include "engine/chain/rate_loaders.h"
#include "engine/dsp/fixed_point.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/result_check.h"
#include "engine/stages/aeq.h"
#include "engine/stages/mbhl/crossover.h"
#include "engine/stages/sublm/sublm_sets.h"

namespace {

constexpr uint32_t kWordBits = 32;
constexpr uint16_t kTapBits = 16;

/// The sections and the gain inside the words of a record whose order is known to fit.
class FixedCascade {
public:
    // An odd order rounds up, so order 3 has two sections. The words are not copied and must
    // outlive this object.
    FixedCascade(uint32_t order, const int32_t* cascadeWords) : sections((order + 1) / 2), words(cascadeWords) {}

    // A negative first gain value marks the scrambled form. Order 0 has no sections and no gain to
    // read.
    bool hasScrambledSigns() const { return sections > 0 && gain().values[0] < 0; }

    /// False for a shift out of range.
    bool convert(float* coeffs) const {
        // One word of a section yields no coefficient, so the output moves on by one less than the
        // input. The gain then lands right behind the last section.
        for (uint32_t k = 0; k < sections; ++k, coeffs += kSectionWords - 1) {
            if (!orvixConvertGroup(section(k), coeffs)) {
                return false;
            }
        }
        return sections == 0 || orvixConvertGroup(gain(), coeffs);
    }

private:
    static constexpr size_t kSectionWords = sizeof(OrvixFixedSection) / sizeof(int32_t);

    OrvixFixedSection section(uint32_t k) const { return orvixReadValue<OrvixFixedSection>(words + k * kSectionWords); }
    // The gain follows the sections in use, so its place depends on the order.
    OrvixFixedGain gain() const { return orvixReadValue<OrvixFixedGain>(words + sections * kSectionWords); }

    uint32_t sections;
    const int32_t* words;
};

bool isValid(const OrvixHpfRecord& record) {
    OrvixHpfSet trial;
    // The order has to be tested first, because the conversion writes as many coefficients as the
    // order asks for into a trial set of fixed size.
    return record.order <= kOrvixMaxHpfOrder && FixedCascade(record.order, record.cascade).convert(trial.coeffs.data());
}

bool isValid(const OrvixAeqChannelRecord& record) {
    // For a FIR of order 1 or more the shift may be 16 at most, as the loader passes on 16 minus
    // the shift: 3 gives 13, and 16 gives 0.
    if (record.order > kOrvixMaxAeqOrder || record.firOrder > kOrvixMaxAeqFirOrder ||
        (record.firOrder > 0 && record.firShift > kTapBits)) {
        return false;
    }
    const FixedCascade cascade(record.order, record.cascade);
    OrvixAeqSet trial;
    // Scrambled sections are accepted without a trial conversion, since convertSections drops
    // them.
    return cascade.hasScrambledSigns() || cascade.convert(trial.coeffs.data());
}

bool isValid(const OrvixAeqRecord& record) {
    return isValid(record.left) && isValid(record.right);
}

bool isValid(const OrvixAeqAltFirRecord& record) {
    // With fewer than two taps the shift is not looked at.
    return record.tapCount <= kOrvixMaxAeqAltFirTaps && (record.tapCount < 2 || record.shift < kWordBits);
}

bool isValid(const OrvixSublmFilterBlob& record) {
    OrvixSublmCoefficientSet trial;
    return orvixSublmConvertBlob(record, &trial);
}

bool isValid(const OrvixCrossoverRecord& record) {
    OrvixCrossover trial{};
    // No chain is at hand here, so the crossovers are tried at the default sample rate.
    return orvixCrossoverLoad(&trial, record, kOrvixDefaultSampleRate) == kOrvixOk;
}

// `value` must point to a complete Record. The caller names the error, as it differs between
// parameters.
template <typename Record>
OrvixResult check(const void* value, OrvixResult refusal) {
    return isValid(*static_cast<const Record*>(value)) ? kOrvixOk : refusal;
}

/// Scrambled signs cannot be restored here, so such sections give way to the default, which passes the signal.
void convertSections(const OrvixAeqChannelRecord& record, OrvixAeqSet* set) {
    const FixedCascade cascade(record.order, record.cascade);
    // Order 0 is what orvixChainLoadAeq takes as the sign for the pass-through; the old
    // coefficients stay behind unused.
    set->order = cascade.hasScrambledSigns() ? 0 : record.order;
    if (set->order != 0) {
        cascade.convert(set->coeffs.data());
    }
}

OrvixResult loadFir(OrvixChain* chain, size_t side, uint32_t taps, uint16_t format, const int16_t* coeffs,
                    void* scratch) {
    const OrvixResult result =
        orvixAeqLoadFir(chain->aeq[side], static_cast<int32_t>(taps), chain->sampleRate, format, coeffs, scratch);
    // Negative results count as failures and are folded into one error code.
    return result < 0 ? kOrvixErrAeqCoeffs : kOrvixOk;
}

}  // namespace

OrvixResult orvixCheckStageBlock(OrvixParamId id, const void* value) {
    switch (id) {
        case kOrvixParamAmbiDeviceTuning:
            // The first word of the block is held against the size of the record, so a smaller
            // value passes too; the rest is not examined.
            return orvixReadValue<uint32_t>(value) <= sizeof(OrvixAmbiDeviceRecord) ? kOrvixOk
                                                                                    : kOrvixErrAmbiDeviceTuning;
        case kOrvixParamAeqAltFir:
            return check<OrvixAeqAltFirRecord>(value, kOrvixErrAeqCoeffs);
        case kOrvixParamHpfCoeffs:
            return check<OrvixHpfRecord>(value, kOrvixErrHpfCoeffs);
        case kOrvixParamAeqCoeffs:
            return check<OrvixAeqRecord>(value, kOrvixErrAeqCoeffs);
        case kOrvixParamSublmFilters:
            return check<OrvixSublmFilterBlob>(value, kOrvixErrArgument);
        case kOrvixParamMbhlCrossovers:
            return check<OrvixCrossoverRecord>(value, kOrvixErrArgument);
        default:
            return kOrvixOk;
    }
}

OrvixResult orvixChainSetHpfRecord(OrvixChain* chain, const OrvixHpfRecord& record) {
    ORVIX_RETURN_IF_FAILED(orvixCheckStageBlock(kOrvixParamHpfCoeffs, &record));
    chain->highPassSet.order = record.order;
    // The result can be ignored, because the check above has already converted the same words. The
    // cascades are then bound to the chain's copy, so they do not depend on the record after the
    // call.
    FixedCascade(record.order, record.cascade).convert(chain->highPassSet.coeffs.data());
    return orvixChainLoadHpf(chain, orvixChainRate(chain).family, &chain->highPassSet);
}

OrvixResult orvixChainSetAeqRecord(OrvixChain* chain, const OrvixAeqRecord& record, void* scratch) {
    ORVIX_RETURN_IF_FAILED(orvixCheckStageBlock(kOrvixParamAeqCoeffs, &record));
    const OrvixAeqChannelRecord* sides[] = {&record.left, &record.right};
    for (size_t side = 0; side < std::size(sides); ++side) {
        const OrvixAeqChannelRecord& channel = *sides[side];
        convertSections(channel, &chain->aeqSets[side]);
        // The sections are converted for every device, the FIR is loaded for device 0 alone. An
        // order of n means n + 1 taps, so order 0 still loads one.
        if (chain->outputDevice == 0) {
            ORVIX_RETURN_IF_FAILED(
                loadFir(chain, side, channel.firOrder + 1, kTapBits - channel.firShift, channel.firTaps, scratch));
        }
    }
    return orvixChainLoadAeq(chain, chain->aeqSets.data()) < 0 ? kOrvixErrAeqCoeffs : kOrvixOk;
}

OrvixResult orvixChainSetAeqAltFirRecord(OrvixChain* chain, const OrvixAeqAltFirRecord& record, void* scratch) {
    ORVIX_RETURN_IF_FAILED(orvixCheckStageBlock(kOrvixParamAeqAltFir, &record));
    // For another device the record is checked and then dropped with success. It is not kept, so
    // it has to be set again after a change to device 1.
    if (chain->outputDevice != 1) {
        return kOrvixOk;
    }
    ORVIX_RETURN_IF_FAILED(loadFir(chain, 0, record.tapCount, record.shift, record.taps, scratch));
    // The right side's taps follow directly after the left's: with 64 taps a side, they start at
    // taps[64]. The shift is passed on as it is, not subtracted from 16.
    return loadFir(chain, 1, record.tapCount, record.shift, record.taps + record.tapCount, scratch);
}
