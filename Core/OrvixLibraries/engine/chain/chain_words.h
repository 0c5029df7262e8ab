// The chain's own words. Each operation answers kOrvixErrArgument for a null chain or a value outside the range of the
// parameter of the same name, and then changes nothing.
#pragma once

#include "engine/chain/chain.h"

OrvixResult orvixChainSetOutputDevice(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetModeWord(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetBypassFlags(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetHpfEnable(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetDeEnable(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetDeLevel(OrvixChain* chain, int16_t q15);
OrvixResult orvixChainSetDcCutEnable(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetPreDownmixEnable(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetGeqBandType(OrvixChain* chain, uint32_t value);
OrvixResult orvixChainSetMasterVolume(OrvixChain* chain, uint32_t q23);
OrvixResult orvixChainSetMasterVolumeImmediate(OrvixChain* chain, uint32_t q23);
OrvixResult orvixChainSetBypassGain(OrvixChain* chain, int32_t milliDb);
OrvixResult orvixChainSetAeqLeftDelay(OrvixChain* chain, uint32_t samples);
OrvixResult orvixChainSetAeqRightDelay(OrvixChain* chain, uint32_t samples);
OrvixResult orvixChainSetBalance(OrvixChain* chain, int32_t value);

/// Reads the word that `id` names; for any other id it writes nothing.
OrvixResult orvixChainGetWord(const OrvixChain* chain, OrvixParamId id, void* out);

/// Puts the requested bypass flags into effect, and derives the output mask.
void orvixChainUpdateBypass(OrvixChain* chain);
