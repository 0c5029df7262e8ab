#include "QOR_APO_Controller/dsp/DspSharedBlocks.h"

#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "qor-orvix-util/tuning/TuningFiles.h"

namespace {

/// What differs between the three bands of the compressor-limiter.
struct MbhlBand {
    const char* decay;
    const char* ratio;
    const char* threshold;
    const char* makeupGain;
};

constexpr std::array<MbhlBand, 3> kMbhlBands{{
    {"EFX:Orvix-MBHL Comp Low Decay", "EFX:Orvix-MBHL Low Ratio", "EFX:Orvix-MBHL Low Thresh", kDspMbhlLowMakeupGain},
    {"EFX:Orvix-MBHL Comp Mid Decay", "EFX:Orvix-MBHL Mid Ratio", "EFX:Orvix-MBHL Mid Thresh", kDspMbhlMidMakeupGain},
    {"EFX:Orvix-MBHL Comp High Decay", "EFX:Orvix-MBHL High Ratio", "EFX:Orvix-MBHL High Thresh",
     kDspMbhlHighMakeupGain},
}};

constexpr int32_t kUnityQ26 = 1 << 26;
constexpr int32_t kUnityQ23 = 1 << 23;
constexpr int32_t kUnityQ20 = 1 << 20;
constexpr int32_t kLowestBoost = 4089;          // 0.0039
constexpr int32_t kLowestThreshold = 4294968;   // 0.002
constexpr int32_t kLowestMakeupGain = 33554;    // 0.004
constexpr int32_t kSafeThreshold = 0x0FFFFFFF;  // 0.125
constexpr int32_t kSafeAnticlipLevel = 6553;
constexpr int32_t kLongestAeqDelay = 50;

}  // namespace

template <typename Converters>
void ReadMbhlControls(const QORDspControlMap& map, DspAnticlipScale anticlip, DspMbhlBlock& block) {
    Converters::SetBoolValue("EFX:Orvix-MBHL Enable", map, &block.enable, kOptional);
    Converters::SetBoolValue("EFX:Orvix-MBHL Anticlip Enable", map, &block.anticlipEnable, kOptional);
    Converters::SetBoolValue("EFX:Orvix-MBHL Distortion Preventable", map, &block.distortionPrevention, kOptional);
    Converters::SetDbValue("EFX:Orvix-MBHL Output Gain", map, &block.outputGain, kTenthsOfDb, kQ15In16, kOptional);
    Converters::SetPercentValue("EFX:Orvix-MBHL Anticlip Level", map, &block.anticlipLevel, anticlip.n,
                                anticlip.divisor, kOptional);
    Converters::SetIntegerValue("EFX:Orvix-MBHL Comp Attack", map, &block.attack, kOptional);
    Converters::SetIntegerValue("EFX:Orvix-MBHL Mode", map, &block.mode, kOptional);
    Converters::SetDbValue(kDspMbhlBoost, map, &block.boost, kTenthsOfDb, kQ20In32, kOptional);
    Converters::SetIntegerValue(kDspMbhlLowCross, map, &block.lowCrossover, kOptional);
    Converters::SetIntegerValue(kDspMbhlMidCross, map, &block.midCrossover, kOptional);
    for (size_t band = 0; band < kMbhlBands.size(); ++band) {
        const MbhlBand& names = kMbhlBands[band];
        Converters::SetIntegerValue(names.decay, map, &block.decay[band], kOptional);
        Converters::SetPercentValue32(names.ratio, map, &block.ratio[band], kQ26In32, kWholeUnits, kOptional);
        Converters::SetDbValue(names.threshold, map, &block.threshold[band], kTenthsOfDb, kQ31In32, kOptional);
        Converters::SetDbValue(names.makeupGain, map, &block.makeupGain[band], kTenthsOfDb, kQ23In32, kOptional);
    }
}

void ValidateMbhlBlock(DspMbhlBlock& block) {
    constexpr DspMbhlBlock kDefaults;
    for (int32_t* enable : {&block.enable, &block.anticlipEnable, &block.distortionPrevention}) {
        ReplaceOutside(*enable, 0, 1, 0);
    }
    ReplaceBelow(block.outputGain, 0, kDspUnityQ15);
    ReplaceBelow(block.anticlipLevel, 0, kSafeAnticlipLevel);
    ReplaceOutside(block.attack, 0, 100, kDefaults.attack);
    ReplaceOutside(block.boost, kLowestBoost, 8 * kUnityQ20, kDefaults.boost);
    ReplaceOutside(block.lowCrossover, 40, 1200, kDefaults.lowCrossover);
    ReplaceOutside(block.midCrossover, 800, 10000, kDefaults.midCrossover);
    for (size_t band = 0; band < kMbhlBands.size(); ++band) {
        ReplaceOutside(block.decay[band], 100, 2000, kDefaults.decay[band]);
        ReplaceOutside(block.ratio[band], kUnityQ26, 20 * kUnityQ26, kDefaults.ratio[band]);
        ReplaceBelow(block.threshold[band], kLowestThreshold, kSafeThreshold);
        ReplaceBelow(block.makeupGain[band], kLowestMakeupGain, kUnityQ23);
    }
}

template <typename Converters>
void FillAeqBlock(const QORDspControlMap& map, DspAeqBlock& block) {
    Converters::SetBoolValue("EFX:Orvix-AEQ Enable", map, &block.enable, kOptional);
    Converters::SetIntegerValue("EFX:Orvix-AEQ Left Delay", map, &block.leftDelay, kOptional);
    Converters::SetIntegerValue("EFX:Orvix-AEQ Right Delay", map, &block.rightDelay, kOptional);
    Converters::SetDbValue("EFX:Orvix-AEQ Input Gain", map, &block.inputGain, kTenthsOfDb, kQ15In16, kOptional);
    Converters::SetDbValue("EFX:Orvix-AEQ Output Gain", map, &block.outputGain, kTenthsOfDb, kQ15In16, kOptional);
    Converters::SetDbValue("EFX:Orvix-AEQ Bypass Gain", map, &block.bypassGain, kTenthsOfDb, kQ15In16, kOptional);

    ReplaceOutside(block.enable, 0, 1, 1);
    for (int32_t* delay : {&block.leftDelay, &block.rightDelay}) {
        ReplaceOutside(*delay, 0, kLongestAeqDelay, 0);
    }
    for (int16_t* gain : {&block.inputGain, &block.outputGain, &block.bypassGain}) {
        ReplaceBelow(*gain, 0, kDspUnityQ15);
    }
}

template <typename Converters>
DspCrossoverFrequencies ReadCustomCrossovers(const QORDspControlMap& map) {
    DspCrossoverFrequencies frequencies;
    Converters::SetIntegerValue(kDspMbhlCustomLowCross, map, &frequencies.low, kRequired);
    Converters::SetIntegerValue(kDspMbhlCustomMidCross, map, &frequencies.mid, kRequired);
    return frequencies;
}

std::optional<OrvixAeqRecord> LoadGpeqBlob(const std::wstring& folder, const QORDspControlMap& map, const char* name) {
    const QORVEKValue* control = FindControl(map, name);
    return control != nullptr ? ReadParametricEqFile(folder, control->GetString()) : std::nullopt;
}

using AmdConverters = QORAmdAPOCommonDSP_Utils::Converters;
template void ReadMbhlControls<AmdConverters>(const QORDspControlMap&, DspAnticlipScale, DspMbhlBlock&);
template void FillAeqBlock<AmdConverters>(const QORDspControlMap&, DspAeqBlock&);
template DspCrossoverFrequencies ReadCustomCrossovers<AmdConverters>(const QORDspControlMap&);

using IntelConverters = QORAPOIntelDSP_Utils::Converters;
template void ReadMbhlControls<IntelConverters>(const QORDspControlMap&, DspAnticlipScale, DspMbhlBlock&);
template void FillAeqBlock<IntelConverters>(const QORDspControlMap&, DspAeqBlock&);
template DspCrossoverFrequencies ReadCustomCrossovers<IntelConverters>(const QORDspControlMap&);
