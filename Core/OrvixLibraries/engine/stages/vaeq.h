// The volume-aware EQ: a bass boost that grows as the listening level falls, or a treble lift for hearing loss.
// Every filter comes from a table; a change of filter is cross-faded over one block.
#pragma once

#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"

struct OrvixVaeq;

enum OrvixVaeqMode : int32_t {
    kOrvixVaeqBypass = 0,
    kOrvixVaeqVolumeAware = 1,
    kOrvixVaeqHearingLoss = 2,  ///< 5 dB above a corner that follows the HF compensation.
    kOrvixVaeqPersonal = 3,     ///< A lift fitted to the hearing test.
};

/// The longest block, and the length of a cross-fade.
inline constexpr uint32_t kOrvixVaeqBlockFrames = 256;

uint32_t orvixVaeqGetSize();
uint32_t orvixVaeqGetScratchSize();

/// Creates the EQ with its defaults in memory from `allocator`, or without one in `block`.
OrvixResult orvixVaeqCreate(OrvixVaeq** out, void* block, const OrvixAllocator* allocator);

/// 48000 Hz, volume-aware mode, and the default of every parameter.
OrvixResult orvixVaeqSetDefaults(OrvixVaeq* vaeq);

/// Clears the filter states. The bass boost keeps its coefficients and fades over to its entry with the next block.
OrvixResult orvixVaeqReset(OrvixVaeq* vaeq);

/// 32000, 44100 or 48000 Hz. The filters of the new rate fade in with the next block.
OrvixResult orvixVaeqSetSampleRate(OrvixVaeq* vaeq, uint32_t rate);

/// By the component's own ids, kOrvixParamKavelin...; others answer kOrvixOk and do nothing.
OrvixResult orvixVaeqSetParam(OrvixVaeq* vaeq, OrvixParamId id, const void* value);
OrvixResult orvixVaeqGetParam(const OrvixVaeq* vaeq, OrvixParamId id, void* out);

OrvixResult orvixVaeqSetMode(OrvixVaeq* vaeq, uint32_t mode);

/// 2 to 8 channels of at most kOrvixVaeqBlockFrames. The input buffers are overwritten and must not be the output
/// buffers. `scratch` holds `channels` * `n` floats and 8 bytes.
OrvixResult orvixVaeqProcess(OrvixVaeq* vaeq, float* const* in, float* const* out, uint32_t channels, uint32_t n,
                             void* scratch);

/// Normalises a transfer function into the five coefficients of `orvixBiquadProcess`.
void orvixVaeqSetSectionCoeffs(float* coeffs, const float numerator[3], const float denominator[3]);
