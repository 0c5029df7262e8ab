/*
 * Answers each platform request with nothing: no stored tuning, an empty folder, text discarded.
 */
#include "qor-orvix-util/platform/HostPlatform.h"

std::optional<OrvixTuningBlob> ReadStoredHeadphoneTuning(const wchar_t* /*valueName*/) {
    return std::nullopt;
}

std::wstring LibraryFolder() {
    return {};
}

void SendToDebugger(const char* /*text*/) {}

void SendToDebugger(const wchar_t* /*text*/) {}
