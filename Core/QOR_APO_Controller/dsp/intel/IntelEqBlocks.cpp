/*
 * Reads the equaliser controls into the graphic EQ area and into the blocks of the volume-aware
 * and personal EQs. The graphic EQ goes through a ToneSettings cache that the caller must keep
 * between calls, because the enable word and the band words are derived from it. The other two EQs
 * are updated in place, so their blocks must already hold valid or default values. They share one
 * routine, told apart by the prefix of the control names.
 */
#include "QOR_APO_Controller/dsp/intel/IntelEqBlocks.h"

#include <string>

#include "qor-orvix-util/tuning/HearingTest.h"

using namespace QORAPOIntelDSP_Utils;

namespace {

constexpr int32_t kGeqControlLimit = 150;

constexpr IntelEQModeBlock kEqModeDefaults;

bool ReadSwitch(const char* name, const QORDspControlMap& map, bool previous) {
    // The previous state is the starting value, so it comes back unchanged when the control is
    // missing.
    int32_t value = previous ? 1 : 0;
    SetBoolValue(name, map, &value, kOptional);
    return value != 0;
}

float ReadInRangeOrZero(const std::string& name, const QORDspControlMap& map, int32_t lowest, int32_t highest) {
    int32_t value = 0;
    SetIntegerValue(name.c_str(), map, &value, kOptional);
    // Out of range means 0, not the nearest bound: a treble level of 120 counts as 0, not as 100.
    ReplaceOutside(value, lowest, highest, 0);
    return static_cast<float>(value);
}

void ReadGeqCache(const QORDspControlMap& map, ToneSettings& cache) {
    cache.geqEnabled = ReadSwitch("EFX:Orvix-GEQ Enable", map, cache.geqEnabled);
    cache.trebleEnabled = ReadSwitch("EFX:Orvix-Treble Enable", map, cache.trebleEnabled);
    cache.trebleLevel = ReadInRangeOrZero("EFX:Orvix-Treble Level", map, 0, 100) / kPercent;
    for (size_t band = 0; band < cache.bandGainsDb.size(); ++band) {
        // Bands count from 0 in the control names, as in the array. A gain of -45 is stored as
        // -4.5 dB.
        const std::string name = "EFX:Orvix-GEQ Band" + std::to_string(band) + " Gain";
        cache.bandGainsDb[band] = ReadInRangeOrZero(name, map, -kGeqControlLimit, kGeqControlLimit) / kTenthsOfDb;
    }
}

/// The fields that both EQs have a control for; `prefix` is what their names begin with.
void UpdateEqMode(const std::string& prefix, const QORDspControlMap& map, IntelEQModeBlock& block) {
    SetIntegerValue((prefix + "MODE").c_str(), map, &block.mode, kOptional);
    SetBoolValue((prefix + "MV DOWNSTREAM FLAG").c_str(), map, &block.volumeDownstream, kOptional);
    SetIntegerValue((prefix + "Target SPL").c_str(), map, &block.targetSpl, kOptional);
    SetIntegerValue((prefix + "System SPL").c_str(), map, &block.systemSpl, kOptional);
    SetIntegerValue((prefix + "Calibration").c_str(), map, &block.calibration, kOptional);

    // These checks also run for fields whose control was missing, so a bad value already in the
    // block is put right.
    ReplaceOutside(block.mode, 0, IntelEQModeBlock::kPersonal, kEqModeDefaults.mode);
    ReplaceOutside(block.volumeDownstream, 0, 1, kEqModeDefaults.volumeDownstream);
    ReplaceOutside(block.targetSpl, 40, 100, kEqModeDefaults.targetSpl);
    ReplaceOutside(block.systemSpl, 40, 100, kEqModeDefaults.systemSpl);
    ReplaceOutside(block.calibration, -91, -31, kEqModeDefaults.calibration);
}

}  // namespace

void FillGEQControls(ToneSettings& cache, const QORDspControlMap& map, IntelGEQArea& area) {
    // Must come first: the band words and the enable word below are computed from the refreshed
    // cache. The mode of the area is left alone.
    ReadGeqCache(map, cache);
    area.bandGain = cache.BandWords();
    area.enable = cache.IsActive() ? 1 : 0;
    area.masterGain = kDspUnityQ15;
}

void ResetEQModeLevels(IntelEQModeBlock& block) {
    block.targetSpl = kEqModeDefaults.targetSpl;
    block.systemSpl = kEqModeDefaults.systemSpl;
    block.calibration = kEqModeDefaults.calibration;
}

void UpdateVolumeAwareEQ(const QORDspControlMap& map, IntelEQModeBlock& block) {
    // The prefix has to end in a space, since the rest of the name is appended directly, as in
    // "EFX:Orvix-VAEQ MODE".
    UpdateEqMode("EFX:Orvix-VAEQ ", map, block);
    SetIntegerValue("EFX:Orvix-VAEQ Content DR", map, &block.contentDynamicRange, kOptional);
    SetIntegerValue("EFX:Orvix-VAEQ Max LF Gain", map, &block.maxLowFrequencyGain, kOptional);
    ReplaceOutside(block.contentDynamicRange, 0, 2, kEqModeDefaults.contentDynamicRange);
    ReplaceOutside(block.maxLowFrequencyGain, 0, 18, kEqModeDefaults.maxLowFrequencyGain);
}

void UpdatePersonalEQ(const QORDspControlMap& map, IntelEQModeBlock& block) {
    UpdateEqMode("EFX:Orvix-PEREQ ", map, block);
    ReadHearingTest("EFX:Orvix-PEREQ Hearing Test", map, block.hearingTest);
}

void ReadHearingTest(const char* name, const QORDspControlMap& map, IntelHearingTest& values) {
    const QORVEKValue* control = FindControl(map, name);
    const std::string text = control != nullptr ? control->GetString() : std::string();
    if (!text.empty()) {
        // The added separator ends the last number too, so "10;20" is parsed as "10;20;". An empty
        // or missing text never gets here and leaves the values alone.
        ParseHearingTest(text + ';', values);
    }
}
