#include "QOR_APO_Controller/dsp/amd/AmdBlocks.h"

#include <algorithm>

#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/DspTrace.h"
#include "qor-orvix-util/filter_design/butterworth.h"

using namespace QORAmdAPOCommonDSP_Utils;

namespace {

static_assert(std::tuple_size_v<AmdCrossover> == kCrossoverWords);

constexpr int32_t kAllFeatures = 0x1F;
constexpr DspAnticlipScale kAnticlipScale{kQ10In16, kWholeUnits};

/// The control counts tenths of a dB up to 0; a positive value is the firmware's word itself.
bool FillMasterVolume(const QORDspControlMap& map, int32_t& volume) {
    volume = kDspFullVolume;
    SetIntegerValue(kDspMasterVolume, map, &volume, kOptional);
    if (volume == INT32_MIN) {
        return false;
    }
    if (volume <= 0) {
        SetDbValue(kDspMasterVolume, map, &volume, kTenthsOfDb, kQ23In32, kOptional);
    }
    volume = std::clamp(volume, 0, kDspFullVolume);
    return true;
}

bool FillBypassGain(const QORDspControlMap& map, int32_t& gain) {
    gain = 0;
    SetIntegerValue(kDspBypassGain, map, &gain, kOptional);
    return gain >= -kDspBypassGainLimit && gain <= kDspBypassGainLimit;
}

}  // namespace

AmdMultirateBlock InitMultirateBlock() {
    return {};
}

void SetAmdProcessing(bool enabled, AmdSettings& settings) {
    settings.reserved = 0;
    settings.bypass = enabled ? 0 : 1;
    settings.featureMask = enabled ? kAllFeatures : 0;
}

bool SetOutputControls(const QORDspControlMap& map, AmdSettings& settings) {
    SetIntegerValue(kDspOutputDevice, map, &settings.outputDevice, kOptional);
    if (!FillMasterVolume(map, settings.masterVolume) || !FillBypassGain(map, settings.bypassGain)) {
        return false;
    }
    int32_t bypass = 0;
    SetBoolValue(kDspBypassEnable, map, &bypass, kOptional);
    settings.reserved = 0;
    settings.bypass = bypass;
    if (bypass == 0) {
        settings.featureMask = kAllFeatures;
    }
    return true;
}

void SetMbhlControls(const QORDspControlMap& map, AmdSettings& settings) {
    ReadMbhlControls<Converters>(map, kAnticlipScale, settings.mbhl);
    ValidateMbhlBlock(settings.mbhl);
}

void SetCustomCrossovers(const QORDspControlMap& map, AmdSettings& settings) {
    RunOptionalStep(kDspErrorTrace, [&] {
        const DspCrossoverFrequencies frequencies = ReadCustomCrossovers<Converters>(map);
        // A design that is refused writes nothing.
        DesignCrossoverFilters(static_cast<float>(frequencies.low), kDspRate48k, settings.lowCrossover.data());
        DesignCrossoverFilters(static_cast<float>(frequencies.mid), kDspRate48k, settings.midCrossover.data());
    });
}
