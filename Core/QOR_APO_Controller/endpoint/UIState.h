// The UI state: the user's own choices, such as the equaliser's bands, kept in the APOs' store beside the modes'
// settings. When a driver update gives the endpoint a new identity, and with it an empty settings key, the store comes
// along and the choices are replayed from it.
#pragma once

#include <string>

#include "common/config/QORAPOOperatingMode.h"
#include "common/endpoints/QORAPOEndpointInfo.h"
#include "common/settings/QORPropertyStoreAPI.h"

/// Parts of the keys of the two modes whose state is more than the equaliser.
inline constexpr wchar_t kCustomModeMark[] = L"Custom Audio";
inline constexpr wchar_t kOffModeMark[] = L"Off";

/// The UI state in the store of one endpoint. A view: both must outlive it.
class UIState {
public:
    UIState(QORPropertyStoreAPI& propertyStore, const QORAPOEndpointInfo& description)
        : store(propertyStore), endpoint(description) {}

    /// The speaker type that the state belongs to; empty when none is stored.
    std::wstring Speaker() const;

    /// Saves a control, if it is one of the UI state and counts as the user's choice while the mode with `currentKey`
    /// is selected; with `force`, whichever mode is.
    void Record(const QORVEKValue& control, const std::wstring& currentKey, bool force) const;

    /// Copies the saved controls that belong to `mode`, a mode for `speaker`, into its settings.
    void Replay(const QORAPOOperatingMode& mode, const std::wstring& speaker) const;

private:
    bool IsUsersChoice(const std::wstring& rowName, const std::wstring& currentKey) const;

    QORPropertyStoreAPI& store;
    const QORAPOEndpointInfo& endpoint;
};
