// The numeric rows that are not one engine parameter: filter designs, derived levels and what waits for the export.
#include "common/QORTrace.h"
#include "qor-orvix-util/controls/QOROrvixUtility.h"
#include "qor-orvix-util/filter_design/fixed_point.h"
#include "qor-orvix-util/filter_design/records.h"

namespace {

/// One integer bit, the sign: Q31 or Q15.
constexpr int32_t kLevelShift = 1;
// Replaces a level of 0 and is the least that is sent as the level.
constexpr float kLowestBassLevel = 0.01F;

}  // namespace

int32_t QOROrvixUtility::SetSpecialControl(int32_t row, const QORTechValue* value) {
    // A tone row ends at the first call and sends nothing. kTechBadIndex covers a row without a
    // case, a filter that could not be designed and a refusal by the engine alike.
    return StoreToneControl(row, *value) || SendSpecial(row, *value) ? kTechOk : kTechBadIndex;
}

bool QOROrvixUtility::StoreToneControl(int32_t row, const QORTechValue& value) {
    if (row == kRowGeqEnable) {
        tone.geqEnabled = value.Integer() != 0;
    } else if (row == kRowTrebleEnable) {
        tone.trebleEnabled = value.Integer() != 0;
    } else if (row == kRowTrebleLevel) {
        tone.trebleLevel = value.Float();
    } else if (row >= kRowBand0Gain && row <= kRowBand9Gain) {
        // The ten band rows are contiguous, so the distance from the first is the band:
        // kRowBand0Gain + 3 sets band 3.
        tone.bandGainsDb[row - kRowBand0Gain] = value.Float();
    } else {
        return false;
    }
    return true;
}

bool QOROrvixUtility::SendSpecial(int32_t row, const QORTechValue& value) {
    switch (row) {
        case kRowBypassEnable:
            return SendBypass(value.Integer() == 1);
        case kRowHpfFreq:
        case kRowHpfOrder:
            // Frequency and order share one record, so a change of either designs it anew from
            // both stored values.
            return SendHighPass();
        case kRowSublmCustomSize:
        case kRowSublmExtendedBass:
        case kRowSublmHpRatio:
            return SendSpeakerTuning(row);
        case kRowSublmBassLevel:
        case kRowSublmBassMinLevel:
        case kRowSublmBassMaxLevel:
            return SendBassLevel(row, value);
        case kRowOutputDevice:
            return Send(kOrvixParamOutputDevice, value.Integer()) == kOrvixOk;
        case kRowMbhlCustomLowCross:
        case kRowMbhlCustomMidCross:
            return SendCrossovers();
        case kRowDeLevel:
        case kRowDeMinLevel:
        case kRowDeMaxLevel:
            return SendDeLevel(row, value);
        case kRowLcEnable:
            return Send(kOrvixParamLcEnable, value.Integer()) == kOrvixOk;
        default:
            return false;
    }
}

bool QOROrvixUtility::SendBypass(bool bypass) {
    constexpr uint32_t kAllButDownmix =
        kOrvixBypassOn | kOrvixBypassNoLimiter | kOrvixBypassNoGain | kOrvixBypassNoVolume;
    // Switching off sends 0, which clears the whole flag word and not just these four flags.
    const uint32_t flags = bypass ? kAllButDownmix : 0;
    const OrvixResult result = Send(kOrvixParamBypassFlags, flags);
    if (result != kOrvixOk) {
        QORTrace(kTraceEngineHost, "MySetControl: Error: 0x%p >> Orvix Bypass NOT to %d, %d\n", *engineHandle, flags,
                 result);
    }
    return result == kOrvixOk;
}

bool QOROrvixUtility::SendHighPass() {
    const auto record = DesignHighPassRecord(static_cast<float>(Current(kRowHpfFreq).Integer()),
                                             Current(kRowHpfOrder).Integer(), DesignRateOf(sampleRate));
    // Without a record nothing is sent, and the engine keeps the coefficients it had.
    return record && Send(kOrvixParamHpfCoeffs, *record) == kOrvixOk;
}

bool QOROrvixUtility::SendCrossovers() {
    const auto record = DesignCrossoverRecord(Current(kRowMbhlCustomLowCross).Float(),
                                              Current(kRowMbhlCustomMidCross).Float(), DesignRateOf(sampleRate));
    return record && Send(kOrvixParamMbhlCrossovers, *record) == kOrvixOk;
}

bool QOROrvixUtility::SendSpeakerTuning(int32_t row) {
    // Only the size row also selects the custom speaker size; for the other two the test ends
    // early and counts as selected.
    const bool selected =
        row != kRowSublmCustomSize || Send(kOrvixParamSublmSpeakerSize, kOrvixSublmCustomSize) == kOrvixOk;
    // Goes back to the stored level, so a 0 that SendBassLevel had replaced by 0.01 is mapped as 0
    // here.
    bassLevel.SetInput(Current(kRowSublmBassLevel));
    // The filters stand first in the expression, so they are sent even when the size was refused.
    return SendBassFilters(bassLevel.Result()) && selected;
}

bool QOROrvixUtility::SendBassLevel(int32_t row, const QORTechValue& value) {
    if (row == kRowSublmBassMinLevel) {
        bassLevel.SetLower(value);
    } else if (row == kRowSublmBassMaxLevel) {
        bassLevel.SetUpper(value);
    } else {
        bassLevel.SetInput(value.Float() == 0.0F ? QORTechValue(kLowestBassLevel) : value);
    }
    // The engine takes no level below the lowest. The filters are raised with it only when the level itself is set.
    const float level = std::max(bassLevel.Result(), kLowestBassLevel);
    // In Q31 a level of 0.5 is sent as 1073741824.
    const bool sent = Send(kOrvixParamSublmLevel, QuantizeFixed32(level, kLevelShift)) == kOrvixOk;
    return SendBassFilters(row == kRowSublmBassLevel ? level : bassLevel.Result()) && sent;
}

// The level is passed in because the callers differ on whether it is raised to the lowest; the
// other inputs are the stored values.
bool QOROrvixUtility::SendBassFilters(float level) {
    const auto record =
        DesignSublumeRecord(Current(kRowSublmCustomSize).Integer(), level, Current(kRowSublmHpRatio).Float(),
                            Current(kRowSublmExtendedBass).Float(), DesignRateOf(sampleRate));
    return record && Send(kOrvixParamSublmFilters, *record) == kOrvixOk;
}

bool QOROrvixUtility::SendDeLevel(int32_t row, const QORTechValue& value) {
    if (row == kRowDeMinLevel) {
        deLevel.SetLower(value);
    } else if (row == kRowDeMaxLevel) {
        deLevel.SetUpper(value);
    } else {
        deLevel.SetInput(value);
    }
    // Q15, so 0.5 becomes 16384. Unlike the bass level this one has no lowest value, and 0 is
    // mapped like any other input.
    return Send(kOrvixParamDeLevel, QuantizeFixed16(deLevel.Result(), kLevelShift)) == kOrvixOk;
}
