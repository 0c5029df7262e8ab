#pragma once

#include "engine/orvix_tuning.h"

/// The tuning state of one engine instance, as the property stores, the registry and tuning files hold it and as the
/// processing library imports it. It has no header, version or checksum.
struct OrvixTuningBlob {
    OrvixFaderSettings fader;
    OrvixTuning tuning;
};
static_assert(sizeof(OrvixTuningBlob) == 11552);
static_assert(offsetof(OrvixTuningBlob, tuning) == 20);
static_assert(offsetof(OrvixTuningBlob, tuning.blocks.aeqAltFir) == 1524);
static_assert(offsetof(OrvixTuningBlob, tuning.blocks.aeq) == 2148);
