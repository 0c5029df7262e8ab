/*
 * Saves the user's control choices as text in the endpoint's property store and writes them back
 * into a mode's settings. Record and Replay share the control table, which gives each control its
 * property key, and the rule for which values are text. Which rows count depends on marks found in
 * the mode's key and on the speaker type.
 */
#include "QOR_APO_Controller/endpoint/UIState.h"

#include "common/settings/QORAPOPublicSettings.h"
#include "common/settings/QORUIStateControlTable.h"
#include "common/values/TextConversions.h"
#include "qor-orvix-util/QORDebugTrace.h"

namespace {

using Table = QORUIStateControlTable;

constexpr char kSeparator = '=';  ///< A saved control reads "<full name>=<value>".

bool IsEqualiser(const std::wstring& name) {
    return Contains(name, L"GEQ");
}

bool IsPersonalEq(const std::wstring& name) {
    return Contains(name, L"PEREQ") || Contains(name, L"Hearing Test");
}

/// The mode that the "Off" mode returns to.
bool IsLastSetMode(const std::wstring& name) {
    return Contains(name, L"LastSetMode");
}

// Record asks this with the table's name, Replay with the name found in the saved text. Both must
// get the same answer, or a value saved as text would be parsed as a number.
bool IsSavedAsText(const std::wstring& name) {
    return Contains(name, L"Stereo Mode") || IsLastSetMode(name) || IsPersonalEq(name);
}

bool BelongsToMode(const std::wstring& rowName, const std::wstring& modeKey, const std::wstring& speaker) {
    const bool off = Contains(modeKey, kOffModeMark);
    // For headphones these rows belong to every mode, "Off" included. For other speakers they fall
    // through to the tests below.
    if (IsPersonalEq(rowName) && Contains(speaker, L"Headphone")) {
        return true;
    }
    if (IsEqualiser(rowName)) {
        return !off;
    }
    return Contains(modeKey, kCustomModeMark) || (off && IsLastSetMode(rowName));
}

}  // namespace

std::wstring UIState::Speaker() const {
    std::string speaker;
    return store.GetSpeakerTypeName(speaker, endpoint.device) ? NarrowToWide(speaker) : std::wstring();
}

void UIState::Record(const QORVEKValue& control, const std::wstring& currentKey, bool force) const {
    const std::optional<size_t> row = Table::FindRow(control.GetWName());
    // `force` skips only the test of the user's choice; a control without a row in the table is
    // dropped regardless.
    if (!row || !(force || IsUsersChoice(Table::controlNames[*row], currentKey))) {
        return;
    }
    const std::string value =
        IsSavedAsText(Table::controlNames[*row]) ? control.GetString() : std::to_string(control.GetInt());
    store.SetStringValue(Table::propertyKeys[*row], control.name + kSeparator + value, endpoint.device);
}

void UIState::Replay(const QORAPOOperatingMode& mode, const std::wstring& speaker) const {
    static constexpr QORTraceSite kSite{__FILE__, __LINE__, "CQORCOMEndpointInfo::LoadUIStateControlsToCAPXAPOs"};
    const std::wstring modeKey = mode.GetId().MakeKey();
    QORAPOPublicSettings settings;
    if (!settings.Init(endpoint, mode)) {
        return;
    }
    for (size_t row = 0; row < Table::kRowCount; ++row) {
        std::string saved;
        if (!BelongsToMode(Table::controlNames[row], modeKey, speaker) ||
            !store.GetStringValue(Table::propertyKeys[row], saved, endpoint.device)) {
            continue;
        }
        const size_t separator = saved.find(kSeparator);
        const std::string name = saved.substr(0, separator);
        // The text is split at the first separator, so a value may contain more of them but a name
        // may not: "A=b=c" gives "A" and "b=c". Text without a separator, or naming a control that
        // this mode lacks, is passed over.
        if (separator == std::string::npos || mode.GetControls().Find(name) == nullptr) {
            continue;
        }
        const std::string value = saved.substr(separator + 1);
        QORDebugTrace(&kSite, kDebugTraceFlag, kDebugTraceLevel,
                      "CQORCOMEndpointInfo::ReInstallUIState Setting Control name=%s Control Value=%s\n", name.c_str(),
                      value.c_str());
        settings.WriteControl(IsSavedAsText(NarrowToWide(name)) ? QORVEKValue(name, value)
                                                                : QORVEKValue(name, ParseLeadingInt(value)));
    }
}

bool UIState::IsUsersChoice(const std::wstring& rowName, const std::wstring& currentKey) const {
    const bool off = Contains(currentKey, kOffModeMark);
    if (IsEqualiser(rowName)) {
        // The "Off" mode switches the equaliser off by itself.
        return !off || rowName != L"GEQ Enable";
    }
    // The last set mode counts only while "Off" is selected, personal EQ in any mode, and other
    // rows only in the custom mode. All of them also need the stored speaker type in the key.
    const bool chosen = IsLastSetMode(rowName) ? off : IsPersonalEq(rowName) || Contains(currentKey, kCustomModeMark);
    return chosen && Contains(currentKey, Speaker());
}
