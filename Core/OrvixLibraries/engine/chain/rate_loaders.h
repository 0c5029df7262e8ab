// The chain's sample rates, and the loaders that point the stages at a rate's tables.
#pragma once

#include "engine/chain/chain.h"

/// One of the three rates at which the stages work.
struct OrvixRateFamily {
    uint32_t rate;
    OrvixResult (*selectSublm)(OrvixSublm*);
    void (*selectMbhl)(OrvixMbhl*);
    OrvixResult (*selectDeMix)(OrvixHpMix*);
    OrvixHpfSet defaultHighPass;  ///< Butterworth, sixth order, 60 Hz.
};

/// A rate of the stream.
struct OrvixRate {
    const OrvixRateFamily& family;
    uint32_t factor;         ///< 1, 2 or 4 times the family's rate.
    uint32_t splitterDelay;  ///< What split and merge add to the latency, in samples of the stream.
    OrvixResult (*configureLimiter)(OrvixPeakLimiter*);  ///< For limiting at the stream's rate.
};

/// Null for a rate that the chain does not take.
const OrvixRate* orvixFindRate(uint32_t rate);

inline const OrvixRate& orvixChainRate(const OrvixChain* chain) {
    return *orvixFindRate(chain->sampleRate);
}

/// Binds the tables of the graphic EQs and the bass enhancement, resets the peak limiter, and loads the high-pass and
/// the active EQs again. Stops at the first error.
OrvixResult orvixChainLoadRateTables(OrvixChain* chain, const OrvixRateFamily& family);

/// Binds both cascades to `set`, which must stay in place; null or an empty set stands for the family's default.
OrvixResult orvixChainLoadHpf(OrvixChain* chain, const OrvixRateFamily& family, const OrvixHpfSet* set);

/// The same for the left and the right set of the active EQs. Their default passes the signal, at any rate.
OrvixResult orvixChainLoadAeq(OrvixChain* chain, const OrvixAeqSet* sets);
