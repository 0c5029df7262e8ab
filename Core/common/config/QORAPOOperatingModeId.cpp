/*
 * Treats a mode and a speaker text as one identifier, with a reserved default in each standing for
 * a value that was not given.
 */
#include "common/config/QORAPOOperatingModeId.h"

#include <utility>

namespace {

std::string TextOrDefault(const QORVEKValue* value, const char* defaultText) {
    return value != nullptr ? value->GetString() : defaultText;
}

}  // namespace

QORAPOOperatingModeId::QORAPOOperatingModeId(std::string modeText, std::string speakerText)
    : mode(kModeName, std::move(modeText)), speaker(kSpeakerName, std::move(speakerText)) {}

bool QORAPOOperatingModeId::ReadFrom(const QORVEKValueList& list) {
    // Falling back to the default keeps a value from an earlier read from surviving when the
    // control is absent.
    mode.SetString(TextOrDefault(list.Find(kModeName), kUndefinedMode));
    speaker.SetString(TextOrDefault(list.Find(kSpeakerName), kDisabledSpeaker));
    return IsValid();
}

bool QORAPOOperatingModeId::IsValid() const {
    // One default is enough to make the pair invalid.
    return !mode.ValueEquals(kUndefinedMode) && !speaker.ValueEquals(kDisabledSpeaker);
}

std::wstring QORAPOOperatingModeId::MakeKey() const {
    // Mode "Music" with speaker "Headphones" gives "ApoOpMode:Music/Headphones".
    return kKeyPrefix + mode.GetWString() + L'/' + speaker.GetWString();
}

bool QORAPOOperatingModeId::operator==(const QORAPOOperatingModeId& other) const {
    return mode.Equals(other.mode) && speaker.Equals(other.speaker);
}
