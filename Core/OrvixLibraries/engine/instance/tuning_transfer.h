// Whole tunings and state blobs: read from an instance, and applied to it. Each stops at the first error.
#pragma once

#include "engine/instance/instance.h"

/// The id of the record of the right graphic EQ of a band type.
constexpr OrvixParamId orvixGeqRightRecordId(uint32_t geqBandType) {
    return geqBandType != 0 ? kOrvixParamGeq5RightAll : kOrvixParamGeqRightAll;
}

/// The settings come from the chain and the stage blocks from the stored tuning. Unused bytes are left as they are.
OrvixResult orvixReadChainSettings(OrvixInstance* instance, OrvixChainSettings* settings);
OrvixResult orvixReadTuning(OrvixInstance* instance, OrvixTuning* tuning);
OrvixResult orvixReadStateBlob(OrvixInstance* instance, OrvixStateBlob* blob);

/// None of these records anything.
OrvixResult orvixApplyChainSettings(OrvixInstance* instance, const OrvixChainSettings& settings);
OrvixResult orvixApplyStageBlocks(OrvixInstance* instance, const OrvixStageBlocks& blocks);
OrvixResult orvixApplyTuning(OrvixInstance* instance, const OrvixTuning& tuning);

/// Applies the stage blocks at once, and records each one that the chain takes in the stored tuning, which the end of
/// a hold applies again. `blocks` is not the stored tuning's own.
OrvixResult orvixSetStageBlocksNow(OrvixInstance* instance, const OrvixStageBlocks& blocks);

/// The fader words come first, so a blob that was saved during a hold leaves its tuning waiting.
OrvixResult orvixApplyStateBlob(OrvixInstance* instance, const OrvixStateBlob& blob);

/// Makes the chain equal to all that is stored.
OrvixResult orvixApplyStoredTuning(OrvixInstance* instance);
