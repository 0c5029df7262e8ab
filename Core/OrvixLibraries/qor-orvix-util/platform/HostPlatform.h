// All that the engine host asks of the operating system. Builds for other systems than Windows have no module folders,
// no registry and no debugger channel: there each answer is empty.
#pragma once

#include <optional>
#include <string>

#include "qor-orvix-util/tuning/OrvixTuningBlob.h"

/// Where the headphone tunings are stored, below HKLM, on systems without the APO settings framework.
inline constexpr wchar_t kHeadphoneTuningKey[] = L"SOFTWARE\\QOR\\APO";
inline constexpr wchar_t kHeadphoneTuningValue48k[] = L"qor_orvix_48k";
inline constexpr wchar_t kHeadphoneTuningValue44k[] = L"qor_orvix_44k";

/// Empty unless the value is a REG_BINARY of exactly a blob's size.
std::optional<OrvixTuningBlob> ReadStoredHeadphoneTuning(const wchar_t* valueName);

/// The folder of this library, in which the files that controls name are looked up. It ends in a separator.
std::wstring LibraryFolder();

void SendToDebugger(const char* text);
void SendToDebugger(const wchar_t* text);
