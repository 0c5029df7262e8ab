// The volume-aware EQ's parameter ids.
#include <algorithm>
#include <cstring>

#include "engine/dsp/param_validator.h"
#include "engine/dsp/param_value.h"
#include "engine/stages/vaeq/state.h"

namespace {

/// The system's level in dB SPL is this less the calibration level.
constexpr int32_t kCalibrationOffset = 9;

// Pulls the system's level down where needed to keep it at or below the target. From 85 and 75, a
// target of 70 makes both 70, while `settings.systemSpl` still says 75.
void followTargetSpl(OrvixVaeq& vaeq) {
    vaeq.levels.target = static_cast<float>(vaeq.settings.targetSpl);
    vaeq.levels.system = std::min(vaeq.levels.system, vaeq.levels.target);
}

// The opposite case: the system's level wins and pushes the target up. With a target of 85, a
// system level of 90 makes both 90.
void setSystemLevel(OrvixVaeq& vaeq, int32_t spl) {
    vaeq.levels.system = static_cast<float>(spl);
    vaeq.levels.target = std::max(vaeq.levels.system, vaeq.levels.target);
}

void followSystemSpl(OrvixVaeq& vaeq) {
    setSystemLevel(vaeq, vaeq.settings.systemSpl);
}
// The allowed calibrations, -91 to -31, give 100 to 40 dB SPL, the same span as the system SPL
// parameter; -66 gives 75.
void followCalibration(OrvixVaeq& vaeq) {
    setSystemLevel(vaeq, kCalibrationOffset - vaeq.settings.calibration);
}

constexpr uint32_t kChoices[] = {0, 1, 2, 3};

// Allows the first `choices` values of the shared list, so `oneOf(3)` accepts 0, 1 and 2. The
// content's dynamic range relies on this, as it indexes a table of three.
constexpr OrvixParamDesc oneOf(int32_t choices) {
    return {.type = kOrvixTypeInt32List, .count = 1, .int32List = {choices, kChoices}};
}

constexpr OrvixParamDesc range(int32_t min, int32_t max, int32_t count = 1) {
    return {.type = kOrvixTypeInt32Range, .count = count, .int32Range = {min, max, 1}};
}

// One row drives checking, storing and reading back. `offset` serves both the instance's settings
// and a caller's record, which have the same layout.
struct Param {
    OrvixParamId id;
    OrvixResult error;
    size_t offset;
    OrvixParamDesc allowed;
    void (*follow)(OrvixVaeq&) = nullptr;  ///< Updates what is derived from it.
    bool optionalInRecord = false;         ///< A record skips it with a 0.

    size_t size() const { return allowed.count * sizeof(int32_t); }
};

using Record = OrvixVaeqSettings;

/// In the order in which a record is applied.
constexpr Param kParams[] = {
    {kOrvixParamKavelinMode, kOrvixErrKavelinMode, offsetof(Record, mode), oneOf(4)},
    {kOrvixParamKavelinVolume, kOrvixErrKavelinVolume, offsetof(Record, volume), range(-600, 0), vaeqUpdateVolumeGain},
    {kOrvixParamKavelinTargetSpl, kOrvixErrKavelinTargetSpl, offsetof(Record, targetSpl), range(40, 100),
     followTargetSpl},
    {kOrvixParamKavelinCalibration, kOrvixErrKavelinCalibration, offsetof(Record, calibration), range(-91, -31),
     followCalibration, true},
    {kOrvixParamKavelinSystemSpl, kOrvixErrKavelinSystemSpl, offsetof(Record, systemSpl), range(40, 100),
     followSystemSpl, true},
    {kOrvixParamKavelinHfCompensation, kOrvixErrKavelinHfCompensation, offsetof(Record, hfCompensation), range(0, 10)},
    {kOrvixParamKavelinLfCompensation, kOrvixErrKavelinLfCompensation, offsetof(Record, lfCompensation), range(0, 10)},
    {kOrvixParamKavelinContentDr, kOrvixErrKavelinContentDr, offsetof(Record, contentDr), oneOf(3)},
    {kOrvixParamKavelinMaxLfGain, kOrvixErrKavelinMaxLfGain, offsetof(Record, maxLfGain), range(0, 18)},
    {kOrvixParamKavelinVolumeDownstream, kOrvixErrKavelinVolumeDownstream, offsetof(Record, volumeDownstream),
     oneOf(2)},
    {kOrvixParamKavelinHearingTest, kOrvixErrKavelinHearingTest, offsetof(Record, hearingTest),
     range(-900, 0, kOrvixHearingTestPoints), vaeqUpdatePersonalFit},
    {kOrvixParamKavelinRefHearingTest, kOrvixErrKavelinRefHearingTest, offsetof(Record, refHearingTest),
     range(-900000, 900000, kOrvixHearingTestPoints), vaeqUpdatePersonalFit},
};

const Param* findParam(OrvixParamId id) {
    const Param* found =
        std::find_if(std::begin(kParams), std::end(kParams), [id](const Param& param) { return param.id == id; });
    return found != std::end(kParams) ? found : nullptr;
}

OrvixResult setOne(OrvixVaeq& vaeq, const Param& param, const void* value) {
    // Checked before the copy, so a refused value leaves the setting and what is derived from it
    // as they were.
    if (orvixParamValidate(value, &param.allowed) != kOrvixOk) {
        return param.error;
    }
    std::memcpy(reinterpret_cast<std::byte*>(&vaeq.settings) + param.offset, value, param.size());
    // Has to follow the copy, because these functions read the new value from the settings.
    if (param.follow != nullptr) {
        param.follow(vaeq);
    }
    return kOrvixOk;
}

// Stops at the first refused value, and the parameters before it stay applied. The table's order
// matters: the system SPL comes after the calibration, so it decides the level when a record
// carries both.
OrvixResult setRecord(OrvixVaeq& vaeq, const void* record) {
    for (const Param& param : kParams) {
        const void* value = static_cast<const std::byte*>(record) + param.offset;
        // 0 lies outside the ranges of both optional parameters, so it cannot be mistaken for a
        // value. The stored setting then stays.
        if (param.optionalInRecord && orvixReadValue<int32_t>(value) == 0) {
            continue;
        }
        if (const OrvixResult result = setOne(vaeq, param, value); result != kOrvixOk) {
            return result;
        }
    }
    return kOrvixOk;
}

}  // namespace

OrvixResult orvixVaeqSetParam(OrvixVaeq* vaeq, OrvixParamId id, const void* value) {
    if (vaeq == nullptr) {
        return kOrvixErrNullInstance;
    }
    // Here `value` points to a whole `OrvixVaeqSettings`, otherwise to the one parameter's words.
    if (id == kOrvixParamKavelinAll) {
        return setRecord(*vaeq, value);
    }
    const Param* param = findParam(id);
    return param != nullptr ? setOne(*vaeq, *param, value) : kOrvixOk;
}

// Gives back the settings as stored, not the levels after target and system were reconciled. An
// unknown id answers kOrvixOk and leaves `out` untouched.
OrvixResult orvixVaeqGetParam(const OrvixVaeq* vaeq, OrvixParamId id, void* out) {
    if (out == nullptr) {
        return kOrvixErrArgument;
    }
    if (vaeq == nullptr) {
        return kOrvixErrNullInstance;
    }
    if (id == kOrvixParamKavelinAll) {
        orvixWriteValue(out, vaeq->settings);
    } else if (const Param* param = findParam(id)) {
        std::memcpy(out, reinterpret_cast<const std::byte*>(&vaeq->settings) + param->offset, param->size());
    }
    return kOrvixOk;
}

// Any failure, a null instance included, comes back as kOrvixErrRange. The mode is checked as a
// signed word, so values from 0x80000000 up count as negative and are refused.
OrvixResult orvixVaeqSetMode(OrvixVaeq* vaeq, uint32_t mode) {
    return orvixVaeqSetParam(vaeq, kOrvixParamKavelinMode, &mode) == kOrvixOk ? kOrvixOk : kOrvixErrRange;
}
