#include "engine/instance/tuning_store.h"

#include <algorithm>
#include <cstring>

#include "engine/chain/stage_blocks.h"
#include "engine/dsp/param_value.h"

namespace {

using Entry = OrvixTuningEntry;

std::byte* bytesAt(OrvixStoredTuning* stored, OrvixTuningPlace place) {
    return reinterpret_cast<std::byte*>(stored) + place.offset;
}

uint8_t bandsOfType(uint32_t geqBandType) {
    return geqBandType != 0 ? kOrvixGeq5Bands : kOrvixGeqBands;
}

/// How many bytes of a value, from its start, hold numbers that the entry accepts.
size_t acceptedBytes(const Entry& entry, const std::byte* value) {
    if (entry.place.size == sizeof(int16_t)) {
        return entry.accepts(orvixReadValue<int16_t>(value)) ? sizeof(int16_t) : 0;
    }
    size_t bytes = 0;
    while (bytes < entry.place.size && entry.accepts(orvixReadValue<int32_t>(value + bytes))) {
        bytes += sizeof(int32_t);
    }
    return bytes;
}

OrvixResult checkFieldOfRecord(const Entry& entry, const std::byte* value) {
    if (entry.kind == Entry::kStageBlock) {
        return orvixCheckStageBlock(entry.id, value);
    }
    const bool accepted = entry.kind == Entry::kSettings || acceptedBytes(entry, value) == entry.place.size ||
                          (entry.zeroInRecord && orvixReadValue<int32_t>(value) == 0);
    return accepted ? kOrvixOk : entry.refusal;
}

/// Copies a record but for its refused fields. `geqBands` names the graphic EQ that the record describes; the bands
/// that a five-band record leaves unused are no reason to refuse it.
OrvixResult storeRecord(OrvixStoredTuning* stored, OrvixTuningPlace place, const void* value, uint8_t geqBands) {
    OrvixStoredTuning next = *stored;
    std::memcpy(bytesAt(&next, place), value, place.size);

    OrvixResult firstRefusal = kOrvixOk;
    for (const Entry& field : orvixTuningEntries()) {
        if (field.place.offset < place.offset || field.place.offset >= place.offset + place.size) {
            continue;
        }
        const auto* given = static_cast<const std::byte*>(value) + (field.place.offset - place.offset);
        if (const OrvixResult result = checkFieldOfRecord(field, given); result < 0) {
            std::memcpy(bytesAt(&next, field.place), bytesAt(stored, field.place), field.place.size);
            if (firstRefusal == kOrvixOk && (field.geqBands == 0 || field.geqBands == geqBands)) {
                firstRefusal = result;
            }
        }
    }
    *stored = next;
    return firstRefusal;
}

/// Chain settings, alone or at the head of a tuning. They carry one graphic EQ, which serves both channels.
OrvixResult storeWithChainSettings(OrvixStoredTuning* stored, OrvixTuningPlace place, const void* value) {
    const uint8_t geqBands = bandsOfType(static_cast<const OrvixChainSettings*>(value)->geqBandType);
    const OrvixResult result = storeRecord(stored, place, value, geqBands);
    stored->geqBandTypeCopy = stored->tuning.settings.geqBandType;
    stored->geqRight = stored->tuning.settings.geq;
    return result;
}

OrvixStoreOutcome storeStateBlob(OrvixStoredTuning* stored, const OrvixStateBlob& blob) {
    if (const OrvixResult result = orvixCheckStateBlobHeader(blob); result < 0) {
        return {result, false};
    }
    if (blob.version == 0) {
        return {kOrvixOk, true};
    }
    const OrvixBlobExtras extras = orvixStateBlobExtras(blob);
    const OrvixResult results[] = {
        storeWithChainSettings(stored, ORVIX_PLACE_OF(tuning), &blob.tuning),
        storeRecord(stored, ORVIX_PLACE_OF(geqRight), extras.geqRight, bandsOfType(extras.geqBandType)),
        storeRecord(stored, ORVIX_PLACE_OF(balance), &extras.balance, 0),
    };
    stored->geqBandTypeCopy = extras.geqBandType;
    const auto* refusal = std::find_if(std::begin(results), std::end(results), [](OrvixResult r) { return r < 0; });
    return {refusal != std::end(results) ? *refusal : kOrvixOk, true};
}

/// Of an array, the numbers ahead of a refused one stay.
OrvixStoreOutcome storeValue(OrvixStoredTuning* stored, const Entry& entry, const void* value) {
    const size_t bytes = acceptedBytes(entry, static_cast<const std::byte*>(value));
    std::memcpy(bytesAt(stored, entry.place), value, bytes);
    if (bytes != entry.place.size) {
        return {entry.refusal, false};
    }
    if (entry.id == kOrvixParamGeqBandType) {
        stored->geqBandTypeCopy = stored->tuning.settings.geqBandType;
    }
    return {kOrvixOk, true};
}

OrvixStoreOutcome storeStageBlock(OrvixStoredTuning* stored, const Entry& entry, const void* value) {
    if (const OrvixResult result = orvixCheckStageBlock(entry.id, value); result < 0) {
        return {result, false};
    }
    // A device tuning is only as long as its size word says, and one of no length leaves the stored one in place.
    const size_t bytes = entry.id == kOrvixParamAmbiDeviceTuning ? orvixReadValue<uint32_t>(value) : entry.place.size;
    if (bytes != 0) {
        std::memcpy(bytesAt(stored, entry.place), value, bytes);
        std::memset(bytesAt(stored, entry.place) + bytes, 0, entry.place.size - bytes);
    }
    return {kOrvixOk, true};
}

}  // namespace

bool orvixIsTuningParam(OrvixParamId id) {
    return id == kOrvixParamStateBlob || orvixFindTuningEntry(id) != nullptr;
}

OrvixStoreOutcome orvixTuningStore(OrvixStoredTuning* stored, OrvixParamId id, const void* value) {
    if (id == kOrvixParamStateBlob) {
        return storeStateBlob(stored, *static_cast<const OrvixStateBlob*>(value));
    }
    const Entry& entry = *orvixFindTuningEntry(id);
    if (entry.kind == Entry::kValue) {
        return storeValue(stored, entry, value);
    }
    if (entry.kind == Entry::kStageBlock) {
        return storeStageBlock(stored, entry, value);
    }
    if (id == kOrvixParamChainSettings || id == kOrvixParamTuning) {
        return {storeWithChainSettings(stored, entry.place, value), true};
    }
    return {storeRecord(stored, entry.place, value, entry.geqBands), true};
}

OrvixBlobExtras orvixStateBlobExtras(const OrvixStateBlob& blob) {
    if (blob.version < 2) {
        return {blob.tuning.settings.geqBandType, &blob.tuning.settings.geq, 0};
    }
    return {blob.geqRightBandType, &blob.geqRight, blob.version >= 3 ? blob.balance : 0};
}

OrvixResult orvixCheckStateBlobHeader(const OrvixStateBlob& blob) {
    if (blob.magic != kOrvixStateBlobMagic) {
        return kOrvixErrStateBlobMagic;
    }
    return blob.version > kOrvixStateBlobVersion ? kOrvixErrStateBlobVersion : kOrvixOk;
}
