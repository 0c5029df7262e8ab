/*
 * Lists the stream rates that the chain takes and binds the stages to the matching coefficients. A
 * stream rate is a family's rate times a factor, so 96000 is the 48000 family at factor 2 and its
 * stages use the tables for 48000. The high-pass and the active EQs are loaded from the sets that
 * the chain keeps, and a set of order 0 gives way to a default. The defaults are constants of
 * static lifetime, so the stages can stay bound to them.
 */
#include "engine/chain/rate_loaders.h"

#include "engine/dsp/biquad_cascade.h"
#include "engine/dsp/result_check.h"
#include "engine/stages/aeq.h"
#include "engine/stages/geq.h"
#include "engine/stages/hp_mix.h"
#include "engine/stages/mbhl/mbhl.h"
#include "engine/stages/sublm/sublm.h"

namespace {

// clang-format off
constexpr OrvixRateFamily kFamily32k = {
    32000, orvixSublmSetRate32k, orvixMbhlSelect32k, orvixHpMixSelect32k,
    {6, {0.43732506F, -0.87465012F, 0.43732506F, 1.9773602F, -0.97749752F,
         0.82185471F, -1.6437094F,  0.82185471F, 1.9833395F, -0.98347723F,
         0.72032565F, -1.4406513F,  0.72032565F, 1.993782F,  -0.99392039F,
         3.7756133F}}};
// As in the other families, order 6 means three sections of five coefficients, with the overall
// gain as the sixteenth value.
constexpr OrvixRateFamily kFamily44k = {
    44100, orvixSublmSetRate44k, orvixMbhlSelect44k, orvixHpMixSelect44k,
    {6, {0.43749583F, -0.87499166F, 0.43749583F, 1.9835484F, -0.98362094F,
         0.822779F,   -1.645558F,   0.822779F,   1.9879106F, -0.98798329F,
         0.72140789F, -1.4428158F,  0.72140789F, 1.9955119F, -0.99558479F,
         3.7878242F}}};
constexpr OrvixRateFamily kFamily48k = {
    48000, orvixSublmSetRate48k, orvixMbhlSelect48k, orvixHpMixSelect48k,
    {6, {0.43753245F, -0.87506491F, 0.43753245F, 1.9848804F, -0.98494166F,
         0.82297862F, -1.6459572F,  0.82297862F, 1.9888929F, -0.98895425F,
         0.72163379F, -1.4432676F,  0.72163379F, 1.9958812F, -0.99594277F,
         3.7904854F}}};
// clang-format on

constexpr OrvixRate kRates[] = {
    {kFamily32k, 1, 0, orvixPeakLimiterSetRate48k},   {kFamily44k, 1, 0, orvixPeakLimiterSetRate48k},
    {kFamily48k, 1, 0, orvixPeakLimiterSetRate48k},   {kFamily44k, 2, 6, orvixPeakLimiterSetRate96k},
    {kFamily48k, 2, 6, orvixPeakLimiterSetRate96k},   {kFamily44k, 4, 18, orvixPeakLimiterSetRate192k},
    {kFamily48k, 4, 18, orvixPeakLimiterSetRate192k},
};

// One section that hands its input on unchanged, then a gain of 1. It holds no frequency, so it
// fits every family.
constexpr OrvixAeqSet kPassThrough = {2, {1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.0F}};

}  // namespace

// The match is exact, and a factor counts only where the table lists it: 176400 is found as 44100
// * 4, but 64000 is not, since the 32000 family has factor 1 alone.
const OrvixRate* orvixFindRate(uint32_t rate) {
    for (const OrvixRate& candidate : kRates) {
        if (candidate.family.rate * candidate.factor == rate) {
            return &candidate;
        }
    }
    return nullptr;
}

// An error part of the way leaves the stages before it on the new tables. The sets kept in the
// chain are loaded as they stand, so after a change of family a high-pass of order 0 takes the new
// family's default. The family's selectMbhl and selectDeMix are not called here.
OrvixResult orvixChainLoadRateTables(OrvixChain* chain, const OrvixRateFamily& family) {
    for (OrvixGeq* geq : {chain->geq10[0], chain->geq10[1], chain->geq5[0], chain->geq5[1]}) {
        ORVIX_RETURN_IF_FAILED(orvixGeqLoadRateTables(geq, family.rate));
    }
    ORVIX_RETURN_IF_FAILED(family.selectSublm(chain->sublm));
    orvixPeakLimiterReset(&chain->peakLimiter);
    ORVIX_RETURN_IF_FAILED(orvixChainLoadHpf(chain, family, &chain->highPassSet));
    return orvixChainLoadAeq(chain, chain->aeqSets.data());
}

OrvixResult orvixChainLoadHpf(OrvixChain* chain, const OrvixRateFamily& family, const OrvixHpfSet* set) {
    const OrvixHpfSet& used = set != nullptr && set->order != 0 ? *set : family.defaultHighPass;
    // Tested before the loop, so an order that is too high leaves both cascades as they were.
    if (used.order > chain->maxHighPassOrder) {
        return kOrvixErrRange;
    }
    for (OrvixBiquadCascade* cascade : chain->highPass) {
        ORVIX_RETURN_IF_FAILED(
            orvixBiquadCascadeSetSections(cascade, static_cast<int32_t>(used.order), used.coeffs.data()));
    }
    return kOrvixOk;
}

// A non-null `sets` must hold one entry per side. Each side chooses for itself: if the left order
// is 0 and the right is 2, the left passes its signal and the right is filtered.
OrvixResult orvixChainLoadAeq(OrvixChain* chain, const OrvixAeqSet* sets) {
    for (size_t side = 0; side < chain->aeq.size(); ++side) {
        const OrvixAeqSet& used = sets != nullptr && sets[side].order != 0 ? sets[side] : kPassThrough;
        const OrvixAeqBiquadSet biquads{static_cast<int32_t>(used.order), 0, used.coeffs.data()};
        ORVIX_RETURN_IF_FAILED(orvixAeqSetBiquads(chain->aeq[side], &biquads));
    }
    return kOrvixOk;
}
