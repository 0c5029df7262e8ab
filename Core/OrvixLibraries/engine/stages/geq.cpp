/*
 * Builds the EQ and turns each setting into a new filter design. The setters check their input,
 * store it in `settings` and hand a design made by geqDesign to geqPublish, from where
 * orvixGeqProcess picks it up and sweeps it in. Until orvixGeqLoadRateTables has bound tables,
 * settings are just stored, and binding designs from what has gathered by then. The ten-band and
 * five-band variants share this code and differ in the length of their spans.
 */
#include "engine/stages/geq.h"

#include "engine/dsp/fixed_point.h"
#include "engine/dsp/versions.h"
#include "engine/stages/geq/state.h"

namespace {

constexpr uint32_t kRecordSize = 288;
constexpr uint32_t kTenBandSize = 1704;
constexpr uint32_t kFiveBandSize = 1128;

/// A little wider than the range of the parameter ids.
constexpr int32_t kLowestBandGain = 720;
// In Q12 the limits are about -15.1 dB (720 / 4096 = 0.176) and +15.0 dB (23064 / 4096 = 5.63).
// The lower one must stay above zero, because the design takes the logarithm of the gain.
constexpr int32_t kHighestBandGain = 23064;

template <size_t kBands>
struct Buffer {
    std::array<GeqSection, kBands + kGeqShelves> sections;
    std::array<GeqEntry, kBands + kGeqShelves + 1> entries;
};

template <size_t kBands, uint32_t kSize>
OrvixResult create(OrvixGeq** out, void* block, OrvixAllocFn alloc, void* ctx) {
    *out = nullptr;
    if (!orvixCommonLibIsCompatible()) {
        return kOrvixErrCommonVersion;
    }
    OrvixArena arena(block, kSize, alloc, ctx);
    auto* geq = arena.create<OrvixGeq, kRecordSize>();
    // The buffer gets what the record leaves of the block: 1416 bytes for ten bands, 840 for five.
    auto* buffer = geq != nullptr ? arena.createWhole<Buffer<kBands>, kSize - kRecordSize>() : nullptr;
    if (buffer == nullptr) {
        return kOrvixErrCommonAlloc;
    }
    geq->sections = buffer->sections;
    geq->entries = buffer->entries;
    for (GeqSection& section : geq->sections) {
        section.coeffs = orvixRoundDesign(kOrvixFlatBiquad);
    }
    *out = geq;
    return kOrvixOk;
}

size_t bandCount(const OrvixGeq& geq) {
    return geq.sections.size() - kGeqShelves;
}

void redesign(OrvixGeq& geq, bool immediate) {
    if (geq.tables != nullptr) {
        geqPublish(geq, geqDesign(geq.settings, *geq.tables), immediate);
    }
}

// An unchanged value publishes nothing, so repeating a setting starts no sweep.
template <class T>
OrvixResult change(OrvixGeq& geq, T& setting, T value) {
    if (setting != value) {
        setting = value;
        redesign(geq, false);
    }
    return kOrvixOk;
}

}  // namespace

uint32_t orvixGeqGetSize() {
    return kTenBandSize;
}
uint32_t orvixGeq5GetSize() {
    return kFiveBandSize;
}

OrvixResult orvixGeqCreate(OrvixGeq** out, void* block, OrvixAllocFn alloc, void* ctx) {
    return create<kOrvixGeqBands, kTenBandSize>(out, block, alloc, ctx);
}

OrvixResult orvixGeq5Create(OrvixGeq** out, void* block, OrvixAllocFn alloc, void* ctx) {
    return create<kOrvixGeq5Bands, kFiveBandSize>(out, block, alloc, ctx);
}

OrvixResult orvixGeqLoadRateTables(OrvixGeq* geq, uint32_t familyRate) {
    const GeqRateTables* tables = geqFindRateTables(bandCount(*geq), familyRate);
    if (tables == nullptr) {
        return kOrvixErrCommonRange;
    }
    // The tables live in one static array, so equal pointers mean the same family, and a sweep
    // that is running then goes on undisturbed.
    if (tables != geq->tables) {
        geq->tables = tables;
        geqInstall(*geq, geqDesign(geq->settings, *tables));
        geq->appliedCounter = geq->designCounter;  // A design that still waits was made for the old rate.
    }
    return kOrvixOk;
}

OrvixResult orvixGeqSetDefaults(OrvixGeq* geq) {
    geq->settings = {};
    // Passes on the flag that is still true before the first design is taken; any setter that
    // changes something clears it.
    redesign(*geq, geq->immediate);
    return kOrvixOk;
}

OrvixResult orvixGeqReset(OrvixGeq* geq) {
    for (GeqSection& section : geq->sections) {
        section.state = {};
    }
    // endFade copies this section over the faded one, state included, so old samples left here
    // would come back.
    geq->sweep.incoming.state = {};
    return kOrvixOk;
}

OrvixResult orvixGeq5Reset(OrvixGeq* geq) {
    return orvixGeqReset(geq);
}

OrvixResult orvixGeqSetEnable(OrvixGeq* geq, uint32_t enable) {
    return enable <= 1 ? change(*geq, geq->settings.enable, enable) : kOrvixErrCommonRange;
}

OrvixResult orvixGeqSetInputGain(OrvixGeq* geq, int32_t q15) {
    if (q15 < 0 || q15 > kOrvixUnityQ15) {
        return kOrvixErrCommonRange;
    }
    return change(*geq, geq->settings.inputGain, orvixGainFromQ15(q15));
}

OrvixResult orvixGeqSetBandGain(OrvixGeq* geq, int32_t band, int32_t q12) {
    // The cast turns a negative band into a huge number, so one comparison covers both ends. For
    // five bands the limit is 5, though the settings have room for ten.
    if (static_cast<uint32_t>(band) >= bandCount(*geq) || q12 < kLowestBandGain || q12 > kHighestBandGain) {
        return kOrvixErrCommonRange;
    }
    return change(*geq, geq->settings.bandGains[band], static_cast<float>(q12) / kOrvixGeqBandUnity);
}

OrvixResult orvixGeqSetBandType(OrvixGeq* geq, uint32_t bandType) {
    return bandType <= kOrvixGeqShelvesFollowEdge ? change(*geq, geq->settings.bandType, bandType)
                                                  : kOrvixErrCommonRange;
}

uint32_t orvixGeqGetEnable(const OrvixGeq* geq) {
    return geq->settings.enable;
}

int16_t orvixGeqGetInputGain(const OrvixGeq* geq) {
    return orvixGainToQ15(geq->settings.inputGain);
}

int16_t orvixGeqGetBandGain(const OrvixGeq* geq, int32_t band) {
    // The stored gain is a Q12 integer divided by a power of two, which a float holds exactly, so
    // the truncating cast gives back the number that was set.
    return static_cast<int16_t>(geq->settings.bandGains[band] * kOrvixGeqBandUnity);
}
