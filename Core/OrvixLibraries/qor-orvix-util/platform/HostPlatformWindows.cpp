/*
 * Answers the host's requests through the Windows registry, module folder and debugger output.
 */
#include <cstring>

#include "common/win/ModuleFolders.h"
#include "common/win/Registry.h"
#include "qor-orvix-util/platform/HostPlatform.h"

std::optional<OrvixTuningBlob> ReadStoredHeadphoneTuning(const wchar_t* valueName) {
    const UniqueKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, kHeadphoneTuningKey);
    const auto bytes = ReadRegistryBinary(key.Get(), valueName);
    // The copy below takes sizeof(OrvixTuningBlob) bytes whatever was stored: without this test a
    // shorter value would be read past its end.
    if (!bytes || bytes->size() != sizeof(OrvixTuningBlob)) {
        return std::nullopt;
    }
    OrvixTuningBlob blob;
    std::memcpy(&blob, bytes->data(), sizeof(blob));
    return blob;
}

std::wstring LibraryFolder() {
    return GetModuleFolder(kModuleController);
}

void SendToDebugger(const char* text) {
    OutputDebugStringA(text);
}

void SendToDebugger(const wchar_t* text) {
    OutputDebugStringW(text);
}
