/*
 * Reads and writes the stage's settings by parameter id. Both directions run the same check first,
 * deal with the filter blob apart, and hand the rest to one table, whose row is the id's distance
 * from the first id. Reading fills a temporary settings record from the instance and copies out of
 * that; writing names a setter in each row.
 */
#include <cstddef>
#include <iterator>

#include "engine/stages/param_rows.h"
#include "engine/stages/sublm/sublm.h"
#include "engine/stages/sublm/sublm_tuning.h"

namespace {

using Settings = OrvixSublmSettings;

// Rows must stand in the order of the ids, not in that of the record's fields: `inputGain` is
// second here. The limits are inclusive: `hrmShape` may equal the number of shapes, because 0
// means the rectifier and shape n uses table n - 1.
constexpr OrvixParamRow<OrvixSublm> kRows[] = {
    {offsetof(Settings, enable), 4, 0, 1, kOrvixErrSublmEnable, orvixApplyWith<orvixSublmSetEnable>},
    {offsetof(Settings, inputGain), 2, 0, kOrvixUnityQ15, kOrvixErrSublmInputGain,
     orvixApplyWith<orvixSublmSetInputGain>},
    {offsetof(Settings, mode), 4, 0, kOrvixSublmStereo, kOrvixErrSublmMode, orvixApplyWith<orvixSublmSetMode>},
    {offsetof(Settings, level), 4, kOrvixSublmMinLevel, kOrvixNoUpperLimit, kOrvixErrSublmLevel,
     orvixApplyWith<orvixSublmSetLevel>},
    {offsetof(Settings, speakerSize), 4, 0, kOrvixSublmCustomSize, kOrvixErrSublmSpeakerSize,
     orvixApplyWith<orvixSublmSetSpeakerSize>},
    {offsetof(Settings, dynamics), 4, 0, kOrvixNoUpperLimit, kOrvixErrSublmDynamics,
     orvixApplyWith<orvixSublmSetDynamics>},
    {offsetof(Settings, hrmLevel), 4, 0, kOrvixNoUpperLimit, kOrvixErrSublmHrmLevel,
     orvixApplyWith<orvixSublmSetHrmLevel>},
    {offsetof(Settings, hrmShape), 4, 0, kOrvixSublmShapes, kOrvixErrSublmHrmShape,
     orvixApplyWith<orvixSublmSetHrmShape>},
};
// The filter id is the first one past the eight rows, so both functions must catch it before they
// use the table.
static_assert(std::size(kRows) == kOrvixParamSublmFilters - kOrvixParamSublmEnable);

constexpr OrvixParamBlock kIds = {kOrvixParamSublmEnable, kOrvixParamSublmAll, kOrvixErrNullInstance,
                                  kOrvixErrArgument};

}  // namespace

OrvixResult orvixSublmGetParam(const OrvixSublm* sublm, OrvixParamId id, void* out) {
    if (const OrvixResult result = kIds.check(sublm, id, out); result != kOrvixOk) {
        return result;
    }
    if (id == kOrvixParamSublmFilters) {
        return kOrvixWarnNotReadable;
    }
    // The initialisers follow the record's declaration, as C++ demands; the offsets in the rows
    // pick the right field.
    const Settings settings = {
        .enable = sublm->enable,
        .mode = sublm->mode,
        .level = static_cast<int32_t>(sublm->levelRaw),
        .speakerSize = sublm->speakerSize,
        .dynamics = static_cast<int32_t>(sublm->dynamicsRaw),
        .hrmLevel = static_cast<int32_t>(sublm->hrmLevelRaw),
        .hrmShape = sublm->hrmShape,
        .inputGain = sublm->inputGainRaw,
    };
    orvixGetRowOrAll(kRows, &settings, id - kIds.first, out);
    return kOrvixOk;
}

OrvixResult orvixSublmSetParam(OrvixSublm* sublm, OrvixParamId id, const void* value) {
    if (const OrvixResult result = kIds.check(sublm, id, value); result != kOrvixOk) {
        return result;
    }
    if (id == kOrvixParamSublmFilters) {
        return orvixSublmLoadFilterBlob(sublm, static_cast<const OrvixSublmFilterBlob*>(value));
    }
    return orvixSetRowOrAll(kRows, sublm, id - kIds.first, value);
}
