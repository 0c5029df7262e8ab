#pragma once

#include <string>

#include "common/values/QORVEKValueList.h"

/// The pair of controls that names an operating mode. Only their values are ever replaced.
struct QORAPOOperatingModeId {
    static constexpr char kModeName[] = "ZIV4-Operating Mode";
    static constexpr char kSpeakerName[] = "ZIV4-Speaker Type";
    static constexpr char kUndefinedMode[] = "ZIV4-Undefined";
    static constexpr char kDisabledSpeaker[] = "ZIV4-Disabled";
    static constexpr wchar_t kKeyPrefix[] = L"ApoOpMode:";

    QORAPOOperatingModeId() = default;
    QORAPOOperatingModeId(std::string modeText, std::string speakerText);

    /// Takes both values from the list as text, an absent one going back to its default, and answers IsValid().
    bool ReadFrom(const QORVEKValueList& list);
    /// Whether neither value is at its default.
    bool IsValid() const;
    /// "ApoOpMode:<mode>/<speaker>": the name of the registry value that holds the mode's settings.
    std::wstring MakeKey() const;

    bool operator==(const QORAPOOperatingModeId& other) const;

    QORVEKValue mode{kModeName, kUndefinedMode};
    QORVEKValue speaker{kSpeakerName, kDisabledSpeaker};
};
