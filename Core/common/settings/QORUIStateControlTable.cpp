/*
 * Builds two parallel columns, control names and property key texts, from one constant list of
 * rows, and looks controls up in the first. FindRow answers an index that fits both columns, so
 * the name that matched and the key to save under come from the same row. Both columns are filled
 * once, during static initialisation.
 */
#include "common/settings/QORUIStateControlTable.h"

#include <algorithm>
#include <iterator>

#include "common/settings/QORPropertyKeys.h"
#include "common/values/TextConversions.h"

namespace {

struct Row {
    const wchar_t* controlName;
    uint32_t pid;
};

constexpr Row kRows[] = {
    {L"GEQ Enable", kPidUIGeqEnable},
    {L"GEQ Band0", kPidUIGeqBand0},
    {L"GEQ Band1", kPidUIGeqBand0 + 1},
    {L"GEQ Band2", kPidUIGeqBand0 + 2},
    {L"GEQ Band3", kPidUIGeqBand0 + 3},
    {L"GEQ Band4", kPidUIGeqBand0 + 4},
    {L"GEQ Band5", kPidUIGeqBand0 + 5},
    {L"GEQ Band6", kPidUIGeqBand0 + 6},
    {L"GEQ Band7", kPidUIGeqBand0 + 7},
    {L"GEQ Band8", kPidUIGeqBand0 + 8},
    {L"GEQ Band9", kPidUIGeqBand0 + 9},
    {L"Treble Enable", kPidUITrebleEnable},
    {L"SUBLM Enable", kPidUISublmEnable},
    {L"DE Enable", kPidUIDeEnable},
    {L"LC Enable", kPidUILcEnable},
    {L"Treble Level", kPidUITrebleLevel},
    {L"SUBLM Bass Level", kPidUISublmBassLevel},
    {L"DE Level", kPidUIDeLevel},
    {L"LC Loudness", kPidUILcLoudness},
    {L"Stereo Mode", kPidUIStereoMode},
    {L"LastSetMode", kPidUILastSetMode},
    {L"PEREQ MODE", kPidUIPereqMode},
    {L"Hearing Test", kPidUIHearingTest},
};
// The list takes its size from its rows, so a row added without raising kRowCount stops the build
// here. MakeColumn relies on this: it writes one text per row and does not check for the column's
// end.
static_assert(std::size(kRows) == QORUIStateControlTable::kRowCount);

template <typename TextOfRow>
QORUIStateControlTable::Column MakeColumn(TextOfRow textOfRow) {
    QORUIStateControlTable::Column column;
    std::transform(std::begin(kRows), std::end(kRows), column.begin(), textOfRow);
    return column;
}

}  // namespace

const QORUIStateControlTable::Column QORUIStateControlTable::controlNames =
    MakeColumn([](const Row& row) { return row.controlName; });

const QORUIStateControlTable::Column QORUIStateControlTable::propertyKeys =
    MakeColumn([](const Row& row) { return MakePropertyKeyText(row.pid); });

std::optional<size_t> QORUIStateControlTable::FindRow(const std::wstring& fullControlName) {
    for (size_t row = 0; row < kRowCount; ++row) {
        // A full name that holds "GEQ Band3" gives row 4, after "GEQ Enable" and bands 0 to 2.
        if (Contains(fullControlName, controlNames[row])) {
            return row;
        }
    }
    return std::nullopt;
}
