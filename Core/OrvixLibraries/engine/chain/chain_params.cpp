// Routing of parameter ids to the chain's words and to its stages.
#include "engine/chain/ambi_block.h"
#include "engine/chain/chain.h"
#include "engine/chain/chain_words.h"
#include "engine/chain/stage_blocks.h"
#include "engine/chain/tuning_table.h"
#include "engine/dsp/param_value.h"
#include "engine/dsp/result_check.h"
#include "engine/stages/aeq.h"
#include "engine/stages/geq.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/mbhl/mbhl.h"
#include "engine/stages/mr/mr.h"
#include "engine/stages/sublm/sublm.h"
#include "engine/stages/vaeq.h"

namespace {

// Carries each parameter id to the code that owns it. A get or set looks the id up in a table of
// id ranges, whose entries lead to the chain's own words, to one stage, or to a group of stages.
// Values travel as untyped pointers, and setWord() reads one as whatever type its setter takes. It
// also replaces a setter's negative result with the refusal code listed for the id, except for the
// immediate master volume, which has a code of its own. Three ids carry whole records and are
// handled before the table.
template <typename Value>
OrvixResult setWord(OrvixResult (*setter)(OrvixChain*, Value), OrvixChain* chain, OrvixParamId id, const void* value) {
    if (setter(chain, orvixReadValue<Value>(value)) >= 0) {
        return kOrvixOk;
    }
    return id == kOrvixParamMasterVolumeImmediate ? kOrvixErrMasterVolumeImmediate : orvixFindTuningEntry(id)->refusal;
}

// The setter's parameter type decides how many bytes are read from `value`, so changing that type
// changes what callers have to pass.
OrvixResult setOwn(OrvixChain* chain, OrvixParamId id, const void* value) {
    switch (id) {
        case kOrvixParamHpfEnable:
            return setWord(orvixChainSetHpfEnable, chain, id, value);
        case kOrvixParamDeEnable:
            return setWord(orvixChainSetDeEnable, chain, id, value);
        case kOrvixParamDeLevel:
            return setWord(orvixChainSetDeLevel, chain, id, value);
        case kOrvixParamDcCutEnable:
            return setWord(orvixChainSetDcCutEnable, chain, id, value);
        case kOrvixParamPreDownmixEnable:
            return setWord(orvixChainSetPreDownmixEnable, chain, id, value);
        case kOrvixParamMasterVolume:
            return setWord(orvixChainSetMasterVolume, chain, id, value);
        case kOrvixParamMasterVolumeImmediate:
            return setWord(orvixChainSetMasterVolumeImmediate, chain, id, value);
        case kOrvixParamBypassGain:
            return setWord(orvixChainSetBypassGain, chain, id, value);
        case kOrvixParamAeqLeftDelay:
            return setWord(orvixChainSetAeqLeftDelay, chain, id, value);
        case kOrvixParamAeqRightDelay:
            return setWord(orvixChainSetAeqRightDelay, chain, id, value);
        case kOrvixParamGeqBandType:
            return setWord(orvixChainSetGeqBandType, chain, id, value);
        case kOrvixParamBalance:
            return setWord(orvixChainSetBalance, chain, id, value);
        default:
            // An id in the chain's own range without a case above is accepted and changes nothing.
            return kOrvixOk;
    }
}

// The high-pass coefficients can only be set; a get answers with a warning and leaves `out`
// untouched.
OrvixResult getOwn(OrvixChain* chain, OrvixParamId id, void* out) {
    return id == kOrvixParamHpfCoeffs ? kOrvixWarnNotReadable : orvixChainGetWord(chain, id, out);
}

/// A block of ids, and the stage or stages that answer it.
struct Route {
    // Both ends belong to the range.
    OrvixParamId first;
    OrvixParamId last;
    // Plain function pointers, which keep the table a compile-time constant; the lambdas below
    // convert to them because they capture nothing.
    OrvixResult (*get)(OrvixChain*, OrvixParamId, void*);
    OrvixResult (*set)(OrvixChain*, OrvixParamId, const void*);
};

// The stage is a template argument, a pointer to a member of the chain, so the lambdas need no
// capture. With &Chain::loudness, a get becomes orvixLcGetParam(chain->loudness, id, out).
template <auto Stage, auto Get, auto Set>
constexpr Route toStage(OrvixParamId first, OrvixParamId last) {
    return {first, last, [](OrvixChain* chain, OrvixParamId id, void* out) { return Get(chain->*Stage, id, out); },
            [](OrvixChain* chain, OrvixParamId id, const void* value) { return Set(chain->*Stage, id, value); }};
}

// The id is passed on unshifted. The two sides have separate id ranges but share their functions,
// so those functions must know both ranges.
template <auto Pair, size_t Side, auto Get, auto Set>
constexpr Route toSide(OrvixParamId first, OrvixParamId last) {
    return {first, last,
            [](OrvixChain* chain, OrvixParamId id, void* out) { return Get((chain->*Pair)[Side], id, out); },
            [](OrvixChain* chain, OrvixParamId id, const void* value) { return Set((chain->*Pair)[Side], id, value); }};
}

/// A set goes to each stage in turn and ends at the first refusal. The stages hold the same settings, so the first
/// can answer a get for all of them.
template <auto Stages, auto Get, auto Set>
constexpr Route toAll(OrvixParamId first, OrvixParamId last) {
    // Borrows the get of side 0 and replaces only the set.
    Route route = toSide<Stages, 0, Get, Set>(first, last);
    route.set = [](OrvixChain* chain, OrvixParamId id, const void* value) {
        OrvixResult result = kOrvixOk;
        for (auto* stage : chain->*Stages) {
            // A refusal part of the way through leaves the earlier stages with the new value. If
            // none refuses, the last stage's result is returned, so a warning from an earlier one
            // is lost.
            result = Set(stage, id, value);
            ORVIX_RETURN_IF_FAILED(result);
        }
        return result;
    };
    return route;
}

/// As toAll(), and a get asks each stage in turn too, so that the last one's answer is what the caller reads.
template <auto Stages, auto Get, auto Set>
constexpr Route toEach(OrvixParamId first, OrvixParamId last) {
    Route route = toAll<Stages, Get, Set>(first, last);
    route.get = [](OrvixChain* chain, OrvixParamId id, void* out) {
        OrvixResult result = kOrvixOk;
        for (auto* stage : chain->*Stages) {
            // Each stage writes to the same `out`, over the answer of the one before.
            result = Get(stage, id, out);
            ORVIX_RETURN_IF_FAILED(result);
        }
        return result;
    };
    return route;
}

/// The component has one set of ids and codes, and each of its two instances a shifted one.
template <auto Stage, OrvixParamId First, OrvixResult ResultOffset>
constexpr Route toVolumeAwareEq() {
    // The distance between this instance's ids and the component's. Subtracting it turns First
    // back into kOrvixParamKavelinMode, and the ids after it follow in step, so both ranges must
    // keep the same order and spacing.
    constexpr OrvixParamId kIdOffset = First - kOrvixParamKavelinMode;
    return {First, kOrvixParamKavelinAll + kIdOffset,
            [](OrvixChain* chain, OrvixParamId id, void* out) {
                return orvixVaeqGetParam(chain->*Stage, id - kIdOffset, out);
            },
            [](OrvixChain* chain, OrvixParamId id, const void* value) {
                const OrvixResult result = orvixVaeqSetParam(chain->*Stage, id - kIdOffset, value);
                // Every result except success is shifted, warnings included, so that a caller can
                // tell which of the two instances answered.
                return result != kOrvixOk ? result + ResultOffset : kOrvixOk;
            }};
}

using Chain = OrvixChain;

// Searched from the top, and the first range that holds the id wins, so a new range must not
// overlap an earlier one. The active EQ has one range for both sides; its separate left and right
// delays are words of the chain and go through setOwn().
constexpr Route kRoutes[] = {
    {kOrvixParamOutputDevice, kOrvixParamStageBlocks, getOwn, setOwn},
    toStage<&Chain::loudness, orvixLcGetParam, orvixLcSetParam>(kOrvixParamLcEnable, kOrvixParamLcAll),
    toStage<&Chain::sublm, orvixSublmGetParam, orvixSublmSetParam>(kOrvixParamSublmEnable, kOrvixParamSublmAll),
    toStage<&Chain::mbhl, orvixMbhlGetParam, orvixMbhlSetParam>(kOrvixParamMbhlEnable, kOrvixParamMbhlAll),
    toStage<&Chain::ambi, orvixAmbiBlockGetParam, orvixAmbiBlockSetParam>(kOrvixParamAmbiEnable, kOrvixParamAmbiAll),
    toSide<&Chain::geq10, 0, orvixGeqGetParam, orvixGeqSetParam>(kOrvixParamGeqEnable, kOrvixParamGeqAll),
    toSide<&Chain::geq10, 1, orvixGeqGetParam, orvixGeqSetParam>(kOrvixParamGeqRightEnable, kOrvixParamGeqRightAll),
    toSide<&Chain::geq5, 0, orvixGeq5GetParam, orvixGeq5SetParam>(kOrvixParamGeq5Enable, kOrvixParamGeq5All),
    toSide<&Chain::geq5, 1, orvixGeq5GetParam, orvixGeq5SetParam>(kOrvixParamGeq5RightEnable, kOrvixParamGeq5RightAll),
    toEach<&Chain::mr, orvixMrGetParam, orvixMrSetParam>(kOrvixParamMrEnable, kOrvixParamMrAll),
    toAll<&Chain::aeq, orvixAeqGetParam, orvixAeqSetParam>(kOrvixParamAeqEnable, kOrvixParamAeqAll),
    toVolumeAwareEq<&Chain::vaeq, kOrvixParamVaeqMode, kOrvixVaeqResultOffset>(),
    toVolumeAwareEq<&Chain::pereq, kOrvixParamPereqMode, kOrvixPereqResultOffset>(),
};

// Gives null for an id that lies between the ranges or beyond them.
const Route* routeOf(OrvixParamId id) {
    for (const Route& route : kRoutes) {
        if (id >= route.first && id <= route.last) {
            return &route;
        }
    }
    return nullptr;
}

}  // namespace

// The id decides what is written to `out`, so the caller must provide room for that type. An
// unknown id yields a warning, and `out` stays as it was.
OrvixResult orvixChainGetParam(OrvixChain* chain, OrvixParamId id, void* out) {
    if (chain == nullptr) {
        return kOrvixErrNullInstance;
    }
    const Route* route = routeOf(id);
    return route != nullptr ? route->get(chain, id, out) : kOrvixWarnUnknownParam;
}

// `scratch` serves only the two active EQ records; for other ids it is not used.
OrvixResult orvixChainSetParam(OrvixChain* chain, OrvixParamId id, const void* value, void* scratch) {
    if (chain == nullptr) {
        return kOrvixErrNullInstance;
    }
    // These ids are caught before the table because their setters take a whole record, and two of
    // them also need the scratch, which a route's set has no parameter for.
    switch (id) {
        case kOrvixParamHpfCoeffs:
            // The record is read in place through a cast, so `value` has to be aligned for its
            // type and must not be null.
            return orvixChainSetHpfRecord(chain, *static_cast<const OrvixHpfRecord*>(value));
        case kOrvixParamAeqCoeffs:
            return orvixChainSetAeqRecord(chain, *static_cast<const OrvixAeqRecord*>(value), scratch);
        case kOrvixParamAeqAltFir:
            return orvixChainSetAeqAltFirRecord(chain, *static_cast<const OrvixAeqAltFirRecord*>(value), scratch);
        default:
            const Route* route = routeOf(id);
            return route != nullptr ? route->set(chain, id, value) : kOrvixWarnUnknownParam;
    }
}
