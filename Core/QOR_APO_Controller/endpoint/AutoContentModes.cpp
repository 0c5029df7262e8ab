/*
 * Picks, for each kind of content, the operating modes whose names contain the text that a
 * content-mode property asks for. ReadNearFarConfig has to run before Choose for the far-field
 * mode to take part, as nearFarSupported starts out false. Choose reads the registry settings anew
 * for internal speakers, but contentModeMap and farMode are kept once they are filled, also when
 * another file is passed.
 */
#include "QOR_APO_Controller/endpoint/AutoContentModes.h"

#include <optional>

#include "common/values/TextConversions.h"
#include "common/win/Registry.h"

namespace {

constexpr wchar_t kUnfolded[] = L"-AIOUnFold";  ///< Marks the modes of an all-in-one computer that is folded out.

/// Values of "NFAOption", the user's choice, and of "NearFarField", the sensor's.
constexpr uint32_t kFarField = 0;
constexpr uint32_t kAskSensor = 2;

// The first word found wins, in table order: "ZIV4-ContentMode-Movie" gives kMOVIE. A kind that is
// not listed gives nothing, and Choose passes over it.
std::optional<APOMODES> SignalModeOf(const std::string& propertyName) {
    constexpr std::pair<const char*, APOMODES> kKinds[] = {
        {"Default", kDEFAULT},           {"Media", kMEDIA}, {"Movie", kMOVIE}, {"Communications", kCOMMUNICATIONS},
        {"Notification", kNOTIFICATION},
    };
    for (const auto& [word, signalMode] : kKinds) {
        if (Contains(propertyName, word)) {
            return signalMode;
        }
    }
    return std::nullopt;
}

}  // namespace

void AutoContentModes::ReadNearFarConfig(const QORVEKValueList& properties) {
    for (const auto& [name, property] : properties) {
        if (Contains(name, "ZIV4-NearFar Adaption Support")) {
            // Only 1 counts as support. When the property is missing, the value from the
            // configuration before stays.
            nearFarSupported = property.GetInt() == 1;
        } else if (Contains(name, "ZIV4-NFA Modes")) {
            nfaModes = property.GetString();
        }
    }
}

std::vector<AutoContentModes::Choice> AutoContentModes::Choose(const QORAPOConfigurationFile& file,
                                                               const std::wstring& currentKey,
                                                               const std::string& speaker) {
    const bool internal = Contains(speaker, "Internal");
    // False for other speakers, whose unfolded modes are therefore skipped below.
    const bool unfolded = internal && Contains(currentKey, kUnfolded);
    const ModeRecord farFieldMode = internal ? FindFarMode(file) : nullptr;
    if (contentModeMap.empty()) {
        for (const auto& [name, property] : file.GetProperties()) {
            AddContentModeEntry(property);
        }
    }

    std::vector<Choice> choices;
    size_t served = 0;
    for (const ModeRecord mode : file.GetOperatingModes()) {
        const std::wstring key = mode->GetId().MakeKey();
        const std::string name = WideToNarrow(key);
        if (!Contains(name, speaker) || Contains(key, kUnfolded) != unfolded) {
            continue;
        }
        for (const auto& [propertyName, wanted] : contentModeMap) {
            const std::optional<APOMODES> signalMode = SignalModeOf(propertyName);
            if (!signalMode || !Contains(name, wanted)) {
                continue;
            }
            // Notifications count here too, so that the search can stop early: with four
            // properties, four matches of which one is a notification end it with three choices.
            ++served;
            // Notifications have no tuning of their own.
            if (*signalMode != kNOTIFICATION) {
                choices.push_back({*signalMode, farFieldMode && Contains(nfaModes, wanted) ? farFieldMode : mode});
            }
        }
        // With an empty map this stops at the first mode that fits the speaker, without any
        // choice.
        if (served == contentModeMap.size()) {
            break;
        }
    }
    return choices;
}

/// A value that is missing leaves the flag that it would set as it was.
void AutoContentModes::ReadNearFarSettings() {
    const UniqueKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\QOR\\KOY");
    const std::optional<uint32_t> enable = ReadRegistryDword(key.Get(), L"NFAEnable");
    if (!enable) {
        return;
    }
    nfaEnabled = *enable != 0;
    std::optional<uint32_t> field = nfaEnabled ? ReadRegistryDword(key.Get(), L"NFAOption") : std::nullopt;
    // Option 2 hands the decision to the sensor: a NearFarField of 0 then means far, any other
    // value near. If NearFarField is missing, farFieldActive stays as it was.
    if (field == kAskSensor) {
        field = ReadRegistryDword(key.Get(), L"NearFarField");
    }
    if (field) {
        farFieldActive = *field == kFarField;
    }
}

ModeRecord AutoContentModes::FindFarMode(const QORAPOConfigurationFile& file) {
    // Comes first, so that a setting changed since the last call counts in the test below.
    ReadNearFarSettings();
    if (!nearFarSupported || !nfaEnabled || !farFieldActive) {
        return nullptr;
    }
    for (const auto& mode : file.GetOperatingModes()) {
        if (!farMode && Contains(mode->GetId().MakeKey(), L"ZIV4-Far")) {
            farMode = mode;
        }
    }
    return farMode;
}

void AutoContentModes::AddContentModeEntry(const QORVEKValue& property) {
    if (Contains(property.name, "ZIV4-ContentMode-")) {
        // The first value stays when a property name occurs twice, since emplace does not
        // overwrite.
        contentModeMap.emplace(property.name, property.GetString());
    }
}
