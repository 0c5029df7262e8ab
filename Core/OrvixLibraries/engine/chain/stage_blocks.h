// The coefficient records of a tuning. They come from files, so each is checked as a whole before any of it is loaded.
#pragma once

#include "engine/chain/chain.h"

/// What a set of the member of OrvixStageBlocks that `id` names would be refused with, or kOrvixOk.
OrvixResult orvixCheckStageBlock(OrvixParamId id, const void* value);

OrvixResult orvixChainSetHpfRecord(OrvixChain* chain, const OrvixHpfRecord& record);

/// Loads the sections, and while the output device is 0 also the FIR filters.
OrvixResult orvixChainSetAeqRecord(OrvixChain* chain, const OrvixAeqRecord& record, void* scratch);

/// Loads the FIR filters while the output device is 1.
OrvixResult orvixChainSetAeqAltFirRecord(OrvixChain* chain, const OrvixAeqAltFirRecord& record, void* scratch);
