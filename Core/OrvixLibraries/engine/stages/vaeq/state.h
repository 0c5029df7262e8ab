// The volume-aware EQ's instance.
#pragma once

#include <array>

#include "engine/dsp/iir.h"
#include "engine/stages/vaeq.h"
#include "engine/stages/vaeq/selection.h"

/// One filter, with a state and a coefficient array for each channel.
struct VaeqSection {
    std::array<OrvixIirState*, kOrvixMaxChannels> states;
    std::array<float*, kOrvixMaxChannels> coeffs;
};

struct OrvixVaeq {
    OrvixVaeqSettings settings;

    // Derived from the settings and the rate.
    const VaeqRateTables* tables;
    float volumeGain;
    VaeqListeningLevels levels;
    VaeqPersonalFit personal;

    VaeqSection highPass;  ///< Keeps subsonics out of the strong boosts.
    VaeqSection delay;     ///< Two samples; takes the place of the high-pass for the weak boosts.
    VaeqSection boost;
    VaeqSection lift;
    size_t boostEntry;   ///< The entry of the low table that is in use; a reset makes it the flat one.
    size_t boostLoaded;  ///< The entry whose coefficients `boost` holds; a reset leaves them.
    size_t liftEntry;    ///< The entry of the high table that `lift` holds.
};

/// Brings the gain and the personal fit in line with the settings.
void vaeqUpdateVolumeGain(OrvixVaeq& vaeq);
void vaeqUpdatePersonalFit(OrvixVaeq& vaeq);
