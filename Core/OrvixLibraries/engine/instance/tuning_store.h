// Recording of tuning changes.
//
// The stored tuning is applied again as a whole whenever a hold ends, and that stops at the first refusal. So nothing
// that the chain would refuse is ever kept here.
#pragma once

#include "engine/chain/tuning_table.h"

struct OrvixStoreOutcome {
    OrvixResult result;
    bool recorded;  ///< Also true for a record of which only some fields were refused.
};

/// Whether a set of `id` is recorded before it is applied.
bool orvixIsTuningParam(OrvixParamId id);

/// Records the value of an id for which orvixIsTuningParam() holds. A refused field of a record keeps its former value,
/// and the result is the first such refusal.
OrvixStoreOutcome orvixTuningStore(OrvixStoredTuning* stored, OrvixParamId id, const void* value);

/// The right graphic EQ and the balance that a state blob of version 1 or later stands for.
struct OrvixBlobExtras {
    uint32_t geqBandType;
    const OrvixGeqSettings* geqRight;
    int32_t balance;
};
OrvixBlobExtras orvixStateBlobExtras(const OrvixStateBlob& blob);

OrvixResult orvixCheckStateBlobHeader(const OrvixStateBlob& blob);
