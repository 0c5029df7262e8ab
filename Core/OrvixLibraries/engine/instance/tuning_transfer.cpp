#include "engine/instance/tuning_transfer.h"

#include "engine/chain/stage_blocks.h"
#include "engine/dsp/result_check.h"
#include "engine/instance/params.h"
#include "engine/instance/tuning_store.h"

namespace {

/// What makes up the chain settings, in the order of applying. The graphic EQ stands for both band types.
constexpr OrvixParamId kChainSettingIds[] = {
    kOrvixParamOutputDevice, kOrvixParamHpfEnable,    kOrvixParamDeEnable,
    kOrvixParamDeLevel,      kOrvixParamDcCutEnable,  kOrvixParamPreDownmixEnable,
    kOrvixParamModeWord,     kOrvixParamBypassFlags,  kOrvixParamMasterVolume,
    kOrvixParamBypassGain,   kOrvixParamAeqLeftDelay, kOrvixParamAeqRightDelay,
    kOrvixParamGeqBandType,  kOrvixParamLcAll,        kOrvixParamVaeqAll,
    kOrvixParamSublmAll,     kOrvixParamAeqAll,       kOrvixParamGeqAll,
    kOrvixParamMrAll,        kOrvixParamPereqAll,     kOrvixParamMbhlAll,
    kOrvixParamAmbiAll,
};

struct FaderWord {
    OrvixParamId id;
    uint32_t OrvixFaderSettings::*member;
};

constexpr FaderWord kFaderWords[] = {
    {kOrvixParamHoldState, &OrvixFaderSettings::holdState},
    {kOrvixParamFadeInBlocks, &OrvixFaderSettings::fadeInBlocks},
    {kOrvixParamHoldBlocks, &OrvixFaderSettings::holdBlocks},
    {kOrvixParamFadeOutBlocks, &OrvixFaderSettings::fadeOutBlocks},
    {kOrvixParamFader, &OrvixFaderSettings::fader},
};

OrvixParamId idForBandType(OrvixParamId id, const OrvixChainSettings& settings) {
    return id == kOrvixParamGeqAll && settings.geqBandType != 0 ? kOrvixParamGeq5All : id;
}

size_t offsetInSettings(OrvixParamId id) {
    return orvixFindTuningEntry(id)->place.offset;
}

OrvixResult applyExtras(OrvixInstance* instance, const OrvixBlobExtras& extras) {
    ORVIX_RETURN_IF_FAILED(orvixApplyParam(instance, orvixGeqRightRecordId(extras.geqBandType), extras.geqRight));
    return orvixApplyParam(instance, kOrvixParamBalance, &extras.balance);
}

/// Applies the stage blocks in the tuning's order, and records in `record`, when given, each one that the chain takes.
OrvixResult applyStageBlocks(OrvixInstance* instance, const OrvixStageBlocks& blocks, OrvixStoredTuning* record) {
    // The Ambi block itself takes longer chunks than this record holds, and would read on into the next one.
    ORVIX_RETURN_IF_FAILED(orvixCheckStageBlock(kOrvixParamAmbiDeviceTuning, &blocks.ambiDevice));
    for (const OrvixTuningEntry& entry : orvixTuningEntries()) {
        if (entry.kind != OrvixTuningEntry::kStageBlock) {
            continue;
        }
        const void* block =
            reinterpret_cast<const std::byte*>(&blocks) + entry.place.offset - offsetof(OrvixTuning, blocks);
        ORVIX_RETURN_IF_FAILED(orvixApplyParam(instance, entry.id, block));
        if (record != nullptr) {
            orvixTuningStore(record, entry.id, block);
        }
    }
    return kOrvixOk;
}

}  // namespace

OrvixResult orvixReadChainSettings(OrvixInstance* instance, OrvixChainSettings* settings) {
    for (const OrvixParamId id : kChainSettingIds) {
        void* field = reinterpret_cast<std::byte*>(settings) + offsetInSettings(id);
        ORVIX_RETURN_IF_FAILED(orvixChainGetParam(instance->chain, idForBandType(id, *settings), field));
    }
    return kOrvixOk;
}

OrvixResult orvixReadTuning(OrvixInstance* instance, OrvixTuning* tuning) {
    ORVIX_RETURN_IF_FAILED(orvixReadChainSettings(instance, &tuning->settings));
    tuning->blocks = instance->stored.tuning.blocks;
    return kOrvixOk;
}

OrvixResult orvixReadStateBlob(OrvixInstance* instance, OrvixStateBlob* blob) {
    blob->magic = kOrvixStateBlobMagic;
    blob->size = sizeof(OrvixStateBlob);
    blob->version = instance->stateBlobVersion;
    for (const FaderWord& word : kFaderWords) {
        ORVIX_RETURN_IF_FAILED(orvixGetInstanceParam(instance, word.id, &(blob->fader.*word.member)));
    }
    if (blob->version == 0) {
        return kOrvixOk;
    }

    ORVIX_RETURN_IF_FAILED(orvixReadTuning(instance, &blob->tuning));
    blob->geqRightBandType = blob->tuning.settings.geqBandType;
    blob->balance = blob->version >= 3 ? instance->chain->balance : 0;
    if (blob->version == 1) {
        blob->geqRight = blob->tuning.settings.geq;
        return kOrvixOk;
    }
    return orvixChainGetParam(instance->chain, orvixGeqRightRecordId(blob->geqRightBandType), &blob->geqRight);
}

OrvixResult orvixApplyChainSettings(OrvixInstance* instance, const OrvixChainSettings& settings) {
    for (const OrvixParamId id : kChainSettingIds) {
        const void* field = reinterpret_cast<const std::byte*>(&settings) + offsetInSettings(id);
        ORVIX_RETURN_IF_FAILED(orvixApplyParam(instance, idForBandType(id, settings), field));
        if (id == kOrvixParamGeqAll) {
            ORVIX_RETURN_IF_FAILED(orvixApplyParam(instance, orvixGeqRightRecordId(settings.geqBandType), field));
        }
    }
    return kOrvixOk;
}

OrvixResult orvixApplyStageBlocks(OrvixInstance* instance, const OrvixStageBlocks& blocks) {
    return applyStageBlocks(instance, blocks, nullptr);
}

OrvixResult orvixSetStageBlocksNow(OrvixInstance* instance, const OrvixStageBlocks& blocks) {
    return applyStageBlocks(instance, blocks, &instance->stored);
}

OrvixResult orvixApplyTuning(OrvixInstance* instance, const OrvixTuning& tuning) {
    ORVIX_RETURN_IF_FAILED(orvixApplyChainSettings(instance, tuning.settings));
    return orvixApplyStageBlocks(instance, tuning.blocks);
}

OrvixResult orvixApplyStateBlob(OrvixInstance* instance, const OrvixStateBlob& blob) {
    ORVIX_RETURN_IF_FAILED(orvixCheckStateBlobHeader(blob));
    instance->stateBlobVersion = blob.version;
    for (const FaderWord& word : kFaderWords) {
        ORVIX_RETURN_IF_FAILED(orvixSetFaderParam(instance, word.id, &(blob.fader.*word.member)));
    }
    if (blob.version == 0) {
        return kOrvixOk;
    }
    ORVIX_RETURN_IF_FAILED(orvixDeliverTuningChange(instance, kOrvixParamTuning, &blob.tuning));
    return applyExtras(instance, orvixStateBlobExtras(blob));
}

OrvixResult orvixApplyStoredTuning(OrvixInstance* instance) {
    const OrvixStoredTuning& stored = instance->stored;
    ORVIX_RETURN_IF_FAILED(orvixApplyTuning(instance, stored.tuning));
    return applyExtras(instance, {stored.geqBandTypeCopy, &stored.geqRight, stored.balance});
}
