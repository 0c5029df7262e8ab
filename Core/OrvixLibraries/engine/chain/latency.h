// Where the chain's delay comes from.
#pragma once

#include "engine/chain/chain.h"

/// The delay of the loudness control, the bass enhancement and the compressor-limiter, in samples of the low band.
uint32_t orvixChainDynamicsLatency(const OrvixChain* chain);

/// Adds the delay of the renderer and of the output stage, as far as they run, in samples of the low band.
OrvixResult orvixChainAddAmbiLatency(const OrvixChain* chain, uint64_t* samples);

/// Whether this many channels pass by both the renderer and the output stage.
bool orvixChainSkipsAmbi(const OrvixChain* chain, uint32_t channels);
