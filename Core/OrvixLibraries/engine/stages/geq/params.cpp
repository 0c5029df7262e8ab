// The graphic EQ's parameter ids.
#include <optional>

#include "engine/dsp/param_value.h"
#include "engine/stages/geq/state.h"

namespace {

/// A block of ids, and likewise of error codes, runs: enable, input gain, the bands. The id of the record follows.
enum Field : uint32_t { kEnable, kInputGain, kFirstBand };

// Describes one variant's ids. `recordField` is also the number of single fields, 12 for ten bands
// and 7 for five, and a refused field k answers `firstError` + k, so the error codes must run in
// the same order as the ids.
struct IdMap {
    uint32_t recordField;
    OrvixParamId left;
    OrvixParamId right;
    OrvixParamId readBandType;
    OrvixResult firstError;
};

constexpr IdMap kTenBands = {kFirstBand + kOrvixGeqBands, kOrvixParamGeqEnable, kOrvixParamGeqRightEnable,
                             kOrvixParamGeqShelfTypeRead, kOrvixErrGeqEnable};
// This variant reads the shelf type back under the id that sets it; the ten-band one has a
// separate id for reading.
constexpr IdMap kFiveBands = {kFirstBand + kOrvixGeq5Bands, kOrvixParamGeq5Enable, kOrvixParamGeq5RightEnable,
                              kOrvixParamGeqShelfType, kOrvixErrGeq5Enable};

std::optional<uint32_t> fieldOf(const IdMap& ids, OrvixParamId id) {
    for (const OrvixParamId first : {ids.left, ids.right}) {
        // The comparison is unsigned, so an id below the block wraps to a large number and fails
        // it too.
        if (id - first <= ids.recordField) {
            return id - first;
        }
    }
    return std::nullopt;
}

// The enable flag takes 32 bits. The input gain and the bands must follow as 16-bit values without
// gaps: band 3 is field 5 and lies (5 - 1) * 2 = 8 bytes after the input gain.
size_t offsetInRecord(uint32_t field) {
    return field == kEnable ? offsetof(OrvixGeqSettings, enable)
                            : offsetof(OrvixGeqSettings, inputGain) + (field - kInputGain) * sizeof(int16_t);
}

bool setField(OrvixGeq* geq, uint32_t field, const void* value) {
    if (field == kEnable) {
        return orvixGeqSetEnable(geq, orvixReadValue<uint32_t>(value)) == kOrvixOk;
    }
    const auto gain = orvixReadValue<int16_t>(value);
    if (field == kInputGain) {
        return orvixGeqSetInputGain(geq, gain) == kOrvixOk;
    }
    // The ids accept a narrower range than orvixGeqSetBandGain does, so the limits are checked
    // here first.
    return gain >= kOrvixGeqBandMin && gain <= kOrvixGeqBandMax &&
           orvixGeqSetBandGain(geq, static_cast<int32_t>(field - kFirstBand), gain) == kOrvixOk;
}

void getField(const OrvixGeq* geq, uint32_t field, void* out) {
    if (field == kEnable) {
        orvixWriteValue(out, orvixGeqGetEnable(geq));
    } else if (field == kInputGain) {
        orvixWriteValue(out, orvixGeqGetInputGain(geq));
    } else {
        orvixWriteValue(out, orvixGeqGetBandGain(geq, static_cast<int32_t>(field - kFirstBand)));
    }
}

// A record is applied field by field and stops at the first refusal, and what came before stays
// set. If band 2 is out of range, the answer is `firstError` + 4, with enable, input gain and
// bands 0 and 1 already changed. The shelf type is not part of the record and has to be sent under
// its own id.
OrvixResult setParam(const IdMap& ids, OrvixGeq* geq, OrvixParamId id, const void* value) {
    if (geq == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (id == kOrvixParamGeqShelfType) {
        orvixGeqSetBandType(geq, orvixReadValue<uint32_t>(value));  // It has no code for a refusal.
        return kOrvixOk;
    }
    const auto addressed = fieldOf(ids, id);
    for (uint32_t field = 0; field < ids.recordField; ++field) {
        const size_t offset = addressed == ids.recordField ? offsetInRecord(field) : 0;
        // An empty optional equals no field, so an unknown id passes through the loop without
        // effect and answers kOrvixOk.
        if ((addressed == field || addressed == ids.recordField) &&
            !setField(geq, field, static_cast<const std::byte*>(value) + offset)) {
            return ids.firstError + static_cast<OrvixResult>(field);
        }
    }
    return kOrvixOk;
}

OrvixResult getParam(const IdMap& ids, const OrvixGeq* geq, OrvixParamId id, void* out) {
    if (geq == nullptr) {
        return kOrvixErrNullInstance;
    }
    const auto addressed = fieldOf(ids, id);
    if (addressed == ids.recordField) {
        for (uint32_t field = 0; field < ids.recordField; ++field) {
            getField(geq, field, static_cast<std::byte*>(out) + offsetInRecord(field));
        }
    } else if (addressed) {
        // For a single field `out` points at the value itself: 32 bits for enable, 16 for a gain.
        getField(geq, *addressed, out);
    } else if (id == ids.readBandType) {
        orvixWriteValue(out, geq->settings.bandType);
    }
    // An unknown id also ends here, with `out` left unwritten.
    return kOrvixOk;
}

}  // namespace

OrvixResult orvixGeqSetParam(OrvixGeq* geq, OrvixParamId id, const void* value) {
    return setParam(kTenBands, geq, id, value);
}

OrvixResult orvixGeq5SetParam(OrvixGeq* geq, OrvixParamId id, const void* value) {
    return setParam(kFiveBands, geq, id, value);
}

OrvixResult orvixGeqGetParam(const OrvixGeq* geq, OrvixParamId id, void* out) {
    return getParam(kTenBands, geq, id, out);
}

OrvixResult orvixGeq5GetParam(const OrvixGeq* geq, OrvixParamId id, void* out) {
    return getParam(kFiveBands, geq, id, out);
}
