#include "QOR_APO_Controller/endpoint/HeadphoneTuning.h"

#include <vector>

#include "common/win/ModuleFolders.h"
#include "common/win/Registry.h"
#include "qor-orvix-util/platform/HostPlatform.h"

namespace {

std::wstring FindBesideLibrary(const std::wstring& stem, const std::wstring& hardwareId, const wchar_t* extension) {
    const std::wstring folder = GetModuleFolder(kModuleController);
    return folder.empty() ? folder : FindHardwareFile(folder, stem, hardwareId, extension);
}

bool Overwrite(HANDLE file, std::span<const uint8_t> contents) {
    DWORD written = 0;
    return SetFilePointerEx(file, {}, nullptr, FILE_BEGIN) != FALSE &&
           WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) != FALSE &&
           written == contents.size() && SetEndOfFile(file) != FALSE;
}

/// Writes in place and puts the old contents back on a failure. Renaming a new file over the old one would need the
/// right to create files in the library's folder, where an installer opens up only the file to ordinary users.
bool ReplaceContents(const std::wstring& path, std::span<const uint8_t> contents) {
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return false;
    }
    const UniqueHandle file(opened);
    std::vector<uint8_t> old(GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    if (ReadFile(file.Get(), old.data(), static_cast<DWORD>(old.size()), &read, nullptr) == FALSE ||
        read != old.size()) {
        return false;
    }
    if (Overwrite(file.Get(), contents)) {
        return true;
    }
    Overwrite(file.Get(), old);
    return false;
}

}  // namespace

std::wstring FindHeadphoneDatabase(const std::wstring& hardwareId) {
    return FindBesideLibrary(L"qor_ziv4_oem_offline_hptuning", hardwareId, L".db");
}

bool StoreHeadphoneTuning(std::span<const uint8_t> tuning, QORAPOSampleRate rate, const std::wstring& hardwareId,
                          bool alsoInRegistry) {
    const bool is48k = rate == SAMPLE_RATE_48000;
    const std::wstring path = FindBesideLibrary(is48k ? L"qor_hpeq_48k" : L"qor_hpeq_44k", hardwareId, L".bin");
    const bool hasFile = IsExistingFile(path);
    const bool inFile = hasFile && ReplaceContents(path, tuning);
    if (!alsoInRegistry) {
        return inFile;
    }
    // The registry's copy is read by itself, so it is written also when the file could not be.
    const UniqueKey key = CreateRegistryKey(HKEY_LOCAL_MACHINE, kHeadphoneTuningKey, kRegistryWriteAccess);
    return WriteRegistryBinary(key.Get(), is48k ? kHeadphoneTuningValue48k : kHeadphoneTuningValue44k, tuning) &&
           (inFile || !hasFile);
}
