/*
 * Builds at compile time the array of rows that ties a parameter id to its bytes in an
 * OrvixStoredTuning and to the numbers or the kind of record it takes. makeTable passes one Table
 * through the add functions, which append rows and, where a group needs it, patch the rows just
 * added through last(). Blocks that occur more than once come from one function, called with other
 * ids, places and codes. The finished table is constant, and the two functions at the end list it
 * or search it by id.
 */
#include "engine/chain/tuning_table.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

using Entry = OrvixTuningEntry;

// For fields with only a lower bound. `accepts` compares in 64 bits, so a number above 2147483647
// is still refused.
constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();
// 1.0 with 26 fraction bits, 67108864. Twenty times this is 1342177280, which still fits the
// int32_t limits of a row.
constexpr int32_t kOneQ26 = 1 << 26;

// Offsets count from the start of OrvixStoredTuning. The settings lie at offset 0 there, so the
// same offsets hold in a bare OrvixTuningSettings-style record too.
#define SETTING(member) ORVIX_PLACE_OF(tuning.settings.member)
#define BLOCK(member) ORVIX_PLACE_OF(tuning.blocks.member)

// Append-only while the table is being built. The row order is the call order, and `last` depends
// on it.
class Table {
public:
    // The members not named here, geqBands and zeroInRecord, start as 0 and false; the add
    // functions set them afterwards where they apply.
    constexpr Entry& value(OrvixParamId id, OrvixTuningPlace place, int32_t min, int32_t max, OrvixResult refusal) {
        return rows[count++] = {id, place, min, max, refusal, Entry::kValue};
    }

    // Limits and refusal stay 0, so `accepts` has a meaning only for kValue rows.
    constexpr Entry& record(OrvixParamId id, OrvixTuningPlace place, Entry::Kind kind = Entry::kSettings) {
        return rows[count++] = {.id = id, .place = place, .kind = kind};
    }

    /// The `n` elements of an array, with consecutive ids and codes.
    constexpr void values(int n, OrvixParamId id, OrvixTuningPlace array, int32_t min, int32_t max,
                          OrvixResult refusal) {
        // The array's size must be a multiple of `n`. With 12 bytes and n = 3 the width is 4, and
        // the rows lie at offsets +0, +4 and +8.
        const size_t width = array.size / n;
        for (int k = 0; k < n; ++k) {
            value(id + k, {array.offset + k * width, width}, min, max, refusal + k);
        }
    }

    // The newest `n` rows, open to change. Call it directly after adding them, since a row added
    // in between shifts the window.
    constexpr std::span<Entry> last(size_t n) { return {rows.data() + count - n, n}; }
    // Ends at `count`, so the blank spare rows are not seen by a search or a walk.
    constexpr std::span<const Entry> entries() const { return {rows.data(), count}; }

private:
    std::array<Entry, 144> rows{};
    size_t count = 0;
};

constexpr void addChainWords(Table& t) {
    constexpr int32_t kMaxBypassMilliDb = 18000;
    t.value(kOrvixParamOutputDevice, SETTING(outputDevice), 0, 1, kOrvixErrOutputDevice);
    t.value(kOrvixParamHpfEnable, SETTING(hpfEnable), 0, 1, kOrvixErrHpfEnable);
    t.value(kOrvixParamDeEnable, SETTING(deEnable), 0, 1, kOrvixErrDeEnable);
    t.value(kOrvixParamDeLevel, SETTING(deLevel), 0, kOrvixUnityQ15, kOrvixErrDeLevel);
    t.value(kOrvixParamDcCutEnable, SETTING(dcCutEnable), 0, 1, kOrvixErrDcCutEnable);
    t.value(kOrvixParamPreDownmixEnable, SETTING(preDownmixEnable), 0, 1, kOrvixErrPreDownmixEnable);
    t.value(kOrvixParamModeWord, SETTING(modeWord), 0, 31, kOrvixErrModeWord);
    t.value(kOrvixParamBypassFlags, SETTING(bypassFlags), 0, kOrvixBypassAllFlags, kOrvixErrBypassFlags);
    t.value(kOrvixParamMasterVolume, SETTING(masterVolume), 0, kOrvixUnityQ23, kOrvixErrMasterVolume);
    t.value(kOrvixParamBypassGain, SETTING(bypassGain), -kMaxBypassMilliDb, kMaxBypassMilliDb, kOrvixErrBypassGain);
    t.value(kOrvixParamAeqLeftDelay, SETTING(aeqLeftDelay), 0, kOrvixMaxAeqDelay, kOrvixErrAeqLeftDelay);
    t.value(kOrvixParamAeqRightDelay, SETTING(aeqRightDelay), 0, kOrvixMaxAeqDelay, kOrvixErrAeqRightDelay);
    t.value(kOrvixParamGeqBandType, SETTING(geqBandType), 0, 1, kOrvixErrGeqBandType);
    // Balance lies beside the tuning, not inside it, so it needs its full place and is not covered
    // by the two records below.
    t.value(kOrvixParamBalance, ORVIX_PLACE_OF(balance), -10, 10, kOrvixErrBalance);
    // This record and the next both start at offset 0. They differ in id and size: the settings
    // alone, or the settings together with the stage blocks.
    t.record(kOrvixParamChainSettings, ORVIX_PLACE_OF(tuning.settings));
    t.record(kOrvixParamTuning, ORVIX_PLACE_OF(tuning));
}

constexpr void addLoudnessControl(Table& t) {
    t.value(kOrvixParamLcEnable, SETTING(lc.enable), 0, 1, kOrvixErrLcEnable);
    t.value(kOrvixParamLcLoudness, SETTING(lc.loudness), -40, 0, kOrvixErrLcLoudness);
    t.value(kOrvixParamLcPreset, SETTING(lc.preset), 0, 2, kOrvixErrLcPreset);
    t.record(kOrvixParamLcAll, SETTING(lc));
}

/// One instance of the component: its own ids and codes, moved to the instance's.
constexpr void addVolumeAwareEq(Table& t, OrvixParamId modeId, OrvixTuningPlace place, OrvixResult resultOffset) {
    t.value(kOrvixParamKavelinMode, SETTING(vaeq.mode), 0, 3, kOrvixErrKavelinMode);
    t.value(kOrvixParamKavelinVolumeDownstream, SETTING(vaeq.volumeDownstream), 0, 1, kOrvixErrKavelinVolumeDownstream);
    t.value(kOrvixParamKavelinVolume, SETTING(vaeq.volume), -600, 0, kOrvixErrKavelinVolume);
    t.value(kOrvixParamKavelinTargetSpl, SETTING(vaeq.targetSpl), 40, 100, kOrvixErrKavelinTargetSpl);
    t.value(kOrvixParamKavelinSystemSpl, SETTING(vaeq.systemSpl), 40, 100, kOrvixErrKavelinSystemSpl);
    t.value(kOrvixParamKavelinCalibration, SETTING(vaeq.calibration), -91, -31, kOrvixErrKavelinCalibration);
    // Marks the system SPL and the calibration, the two rows just added, so this loop must stay
    // right behind them. Their ranges, 40..100 and -91..-31, leave out 0, which is therefore free
    // to mean "leave as it is" in a record.
    for (Entry& entry : t.last(2)) {
        entry.zeroInRecord = true;
    }
    t.value(kOrvixParamKavelinHfCompensation, SETTING(vaeq.hfCompensation), 0, 10, kOrvixErrKavelinHfCompensation);
    t.value(kOrvixParamKavelinLfCompensation, SETTING(vaeq.lfCompensation), 0, 10, kOrvixErrKavelinLfCompensation);
    t.value(kOrvixParamKavelinHearingTest, SETTING(vaeq.hearingTest), -900, 0, kOrvixErrKavelinHearingTest);
    t.value(kOrvixParamKavelinRefHearingTest, SETTING(vaeq.refHearingTest), -900000, 900000,
            kOrvixErrKavelinRefHearingTest);
    t.value(kOrvixParamKavelinContentDr, SETTING(vaeq.contentDr), 0, 2, kOrvixErrKavelinContentDr);
    t.value(kOrvixParamKavelinMaxLfGain, SETTING(vaeq.maxLfGain), 0, 18, kOrvixErrKavelinMaxLfGain);

    // The distance between the ids serves as the number of rows to move. This holds only while the
    // ids from the mode up to the record run without gaps and each has one row above; a new value
    // needs both.
    constexpr uint32_t kValues = kOrvixParamKavelinAll - kOrvixParamKavelinMode;
    for (Entry& entry : t.last(kValues)) {
        entry.id += modeId - kOrvixParamKavelinMode;
        // Keeps the field's distance from the start of its block, so both instances need the same
        // layout. A field at 208 in a block at 200 moves to 408 for a block at 400. The sum also
        // works out for a block that lies earlier, because size_t wraps.
        entry.place.offset += place.offset - SETTING(vaeq).offset;
        entry.refusal += resultOffset;
    }
    // Added after the loop, as its id and place are already those of the instance.
    t.record(modeId + kValues, place);
}

constexpr void addBassEnhancement(Table& t) {
    t.value(kOrvixParamSublmEnable, SETTING(sublm.enable), 0, 1, kOrvixErrSublmEnable);
    t.value(kOrvixParamSublmInputGain, SETTING(sublm.inputGain), 0, kOrvixUnityQ15, kOrvixErrSublmInputGain);
    t.value(kOrvixParamSublmMode, SETTING(sublm.mode), 0, 1, kOrvixErrSublmMode);
    // The level has a floor but no ceiling of its own; the dynamics and harmonics levels below are
    // open upwards in the same way.
    t.value(kOrvixParamSublmLevel, SETTING(sublm.level), kOrvixSublmMinLevel, kNoLimit, kOrvixErrSublmLevel);
    t.value(kOrvixParamSublmSpeakerSize, SETTING(sublm.speakerSize), 0, kOrvixSublmCustomSize,
            kOrvixErrSublmSpeakerSize);
    t.value(kOrvixParamSublmDynamics, SETTING(sublm.dynamics), 0, kNoLimit, kOrvixErrSublmDynamics);
    t.value(kOrvixParamSublmHrmLevel, SETTING(sublm.hrmLevel), 0, kNoLimit, kOrvixErrSublmHrmLevel);
    t.value(kOrvixParamSublmHrmShape, SETTING(sublm.hrmShape), 0, 4, kOrvixErrSublmHrmShape);
    t.record(kOrvixParamSublmAll, SETTING(sublm));
}

constexpr void addActiveEq(Table& t) {
    t.value(kOrvixParamAeqEnable, SETTING(aeq.enable), 0, 1, kOrvixErrAeqEnable);
    t.value(kOrvixParamAeqInputGain, SETTING(aeq.inputGain), 0, kOrvixUnityQ15, kOrvixErrAeqInputGain);
    t.value(kOrvixParamAeqOutputGain, SETTING(aeq.outputGain), 0, kOrvixUnityQ15, kOrvixErrAeqOutputGain);
    t.value(kOrvixParamAeqBypassGain, SETTING(aeq.bypassGain), 0, kOrvixUnityQ15, kOrvixErrAeqBypassGain);
    t.record(kOrvixParamAeqAll, SETTING(aeq));
}

/// Ids and codes run: enable, input gain, the bands; the record's id follows.
constexpr void addGraphicEq(Table& t, int bands, OrvixParamId enableId, OrvixTuningPlace place, OrvixResult refusal) {
    // Covers only the bands in use, not the whole member array, so that `values` divides it into
    // 16-bit elements: 10 bytes for 5 bands give a width of 2.
    const OrvixTuningPlace gains{place.offset + offsetof(OrvixGeqSettings, bands), bands * sizeof(int16_t)};
    t.value(enableId, {place.offset + offsetof(OrvixGeqSettings, enable), sizeof(uint32_t)}, 0, 1, refusal);
    t.value(enableId + 1, {place.offset + offsetof(OrvixGeqSettings, inputGain), sizeof(int16_t)}, 0, kOrvixUnityQ15,
            refusal + 1);
    t.values(bands, enableId + 2, gains, kOrvixGeqBandMin, kOrvixGeqBandMax, refusal + 2);
    // Runs from the start of the block to the end of the last band in use. With 5 bands it stops
    // 10 bytes after the first gain, so such a record does not reach the bands beyond.
    t.record(enableId + 2 + bands, {place.offset, gains.offset + gains.size - place.offset});
    // Enable, input gain and record make the 3 beside the bands. The mark tells apart rows of
    // different band types that point at the same bytes.
    for (Entry& entry : t.last(bands + 3)) {
        entry.geqBands = bands;
    }
}

constexpr void addBandSplitter(Table& t) {
    t.value(kOrvixParamMrEnable, SETTING(mr.enable), 0, 1, kOrvixErrMrEnable);
    t.value(kOrvixParamMrFilterMode, SETTING(mr.filterMode), 0, 1, kOrvixErrMrFilterMode);
    t.value(kOrvixParamMrGain, SETTING(mr.gain), 0, kOrvixUnityQ15, kOrvixErrMrGain);
    t.record(kOrvixParamMrAll, SETTING(mr));
}

constexpr void addCompressorLimiter(Table& t) {
    constexpr int kBands = kOrvixMbhlBands;
    t.value(kOrvixParamMbhlEnable, SETTING(mbhl.enable), 0, 1, kOrvixErrMbhlEnable);
    t.value(kOrvixParamMbhlOutputGain, SETTING(mbhl.outputGain), 0, kOrvixUnityQ15, kOrvixErrMbhlOutputGain);
    t.value(kOrvixParamMbhlAnticlipEnable, SETTING(mbhl.anticlipEnable), 0, 1, kOrvixErrMbhlAnticlipEnable);
    t.value(kOrvixParamMbhlAnticlipLevel, SETTING(mbhl.anticlipLevel), 0, kOrvixUnityQ15, kOrvixErrMbhlAnticlipLevel);
    t.value(kOrvixParamMbhlAttack, SETTING(mbhl.attack), 0, 100, kOrvixErrMbhlAttack);
    t.values(kBands, kOrvixParamMbhlLowDecay, SETTING(mbhl.decay), 100, 2000, kOrvixErrMbhlLowDecay);
    // Ratios from 1.0 to 20.0 in Q26.
    t.values(kBands, kOrvixParamMbhlLowRatio, SETTING(mbhl.ratio), kOneQ26, 20 * kOneQ26, kOrvixErrMbhlLowRatio);
    t.value(kOrvixParamMbhlMode, SETTING(mbhl.mode), 0, 2, kOrvixErrMbhlMode);
    t.value(kOrvixParamMbhlBoost, SETTING(mbhl.boost), kOrvixMbhlMinBoost, kOrvixMbhlMaxBoost, kOrvixErrMbhlBoost);
    // A row limits one number by itself. The two crossover ranges share 800..1200, and how the two
    // values relate is not expressed here.
    t.value(kOrvixParamMbhlLowCross, SETTING(mbhl.lowCross), 40, 1200, kOrvixErrMbhlLowCross);
    t.value(kOrvixParamMbhlMidCross, SETTING(mbhl.midCross), 800, 10000, kOrvixErrMbhlMidCross);
    t.values(kBands, kOrvixParamMbhlLowThreshold, SETTING(mbhl.threshold), kOrvixMbhlMinThreshold, kNoLimit,
             kOrvixErrMbhlLowThreshold);
    t.values(kBands, kOrvixParamMbhlLowMakeup, SETTING(mbhl.makeup), kOrvixMbhlMinMakeup, kNoLimit,
             kOrvixErrMbhlLowMakeup);
    t.value(kOrvixParamMbhlDistortionPrevention, SETTING(mbhl.distortionPrevention), 0, 1,
            kOrvixErrMbhlDistortionPrevention);
    t.record(kOrvixParamMbhlAll, SETTING(mbhl));
}

constexpr void addAmbiBlock(Table& t) {
    t.value(kOrvixParamAmbiEnable, SETTING(ambi.enable), 0, 1, kOrvixErrAmbiEnable);
    t.value(kOrvixParamAmbiOutputGain, SETTING(ambi.outputGain), 0, kOrvixUnityQ15, kOrvixErrAmbiOutputGain);
    t.value(kOrvixParamAmbiRoomIndex, SETTING(ambi.roomIndex), 0, 4, kOrvixErrAmbiRoomIndex);
    t.value(kOrvixParamAmbiStereoMode, SETTING(ambi.stereoMode), 0, 3, kOrvixErrAmbiStereoMode);
    t.value(kOrvixParamAmbiDeviceEnable, SETTING(ambi.deviceEnable), 0, 1, kOrvixErrAmbiDeviceEnable);
    t.record(kOrvixParamAmbiAll, SETTING(ambi));
}

/// In the order in which a tuning's blocks are applied.
constexpr void addStageBlocks(Table& t) {
    // Stage blocks have no range in their rows; orvixCheckStageBlock judges such a member as a
    // whole.
    t.record(kOrvixParamAmbiDeviceTuning, BLOCK(ambiDevice), Entry::kStageBlock);
    t.record(kOrvixParamAeqAltFir, BLOCK(aeqAltFir), Entry::kStageBlock);
    t.record(kOrvixParamHpfCoeffs, BLOCK(hpf), Entry::kStageBlock);
    t.record(kOrvixParamAeqCoeffs, BLOCK(aeq), Entry::kStageBlock);
    t.record(kOrvixParamSublmFilters, BLOCK(sublm), Entry::kStageBlock);
    t.record(kOrvixParamMbhlDpRecords, BLOCK(dp), Entry::kStageBlock);
    t.record(kOrvixParamMbhlCrossovers, BLOCK(crossovers), Entry::kStageBlock);
}

constexpr Table makeTable() {
    Table t;
    addChainWords(t);
    addLoudnessControl(t);
    addVolumeAwareEq(t, kOrvixParamVaeqMode, SETTING(vaeq), kOrvixVaeqResultOffset);
    addBassEnhancement(t);
    addActiveEq(t);
    addGraphicEq(t, kOrvixGeqBands, kOrvixParamGeqEnable, SETTING(geq), kOrvixErrGeqEnable);
    // The right channel has its own ids and its own place but reports the left channel's refusal
    // codes.
    addGraphicEq(t, kOrvixGeqBands, kOrvixParamGeqRightEnable, ORVIX_PLACE_OF(geqRight), kOrvixErrGeqEnable);
    // Uses the same settings bytes as the full band set above, under other ids and codes.
    addGraphicEq(t, kOrvixGeq5Bands, kOrvixParamGeq5Enable, SETTING(geq), kOrvixErrGeq5Enable);
    addGraphicEq(t, kOrvixGeq5Bands, kOrvixParamGeq5RightEnable, ORVIX_PLACE_OF(geqRight), kOrvixErrGeq5Enable);
    addBandSplitter(t);
    addVolumeAwareEq(t, kOrvixParamPereqMode, SETTING(pereq), kOrvixPereqResultOffset);
    addCompressorLimiter(t);
    addAmbiBlock(t);
    addStageBlocks(t);
    return t;
}

// Being constexpr, it needs no start-up code, and a row beyond the capacity of `rows` stops the
// build instead of writing past the array.
constexpr Table kTable = makeTable();

}  // namespace

// The rows come in the order of makeTable, with the stage blocks at the end. The span stays valid
// for the whole run.
std::span<const OrvixTuningEntry> orvixTuningEntries() {
    return kTable.entries();
}

// A linear search that answers the first row with the id, so ids must be unique across the add
// functions. The pointer refers to the constant table and is not to be freed.
const OrvixTuningEntry* orvixFindTuningEntry(OrvixParamId id) {
    const auto entries = kTable.entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return found != entries.end() ? &*found : nullptr;
}
