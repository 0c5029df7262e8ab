#include "common/win/ModuleFolders.h"

#include <windows.h>

#include <pathcch.h>

#include <climits>
#include <cwchar>
#include <iterator>

namespace {

/// That of this library, and so of the modules that can be loaded beside it.
constexpr uint32_t kModuleBitness = sizeof(void*) * CHAR_BIT;
constexpr DWORD kModulePathCapacity = 520;

constexpr wchar_t kConfigStem[] = L"qor_ziv4_oem_config";
constexpr wchar_t kConfigExtension[] = L".xml";
/// Besides '*' and '?', the file system takes '<', '>' and '"' as wildcards.
constexpr wchar_t kPathSyntax[] = L"\\/:*?<>\"";

std::wstring HardwareConfigName(const std::wstring& hardwareId) {
    return kConfigStem + (L'_' + hardwareId) + kConfigExtension;
}

const QORAPOModuleFileNames& FileNamesOf(uint32_t kind) {
    return kModuleFileNames[kind < std::size(kModuleFileNames) ? kind : kModuleApo];
}

/// Null stands for the host executable.
std::wstring GetFolderOfModule(HMODULE module) {
    wchar_t path[kModulePathCapacity];
    const DWORD length = GetModuleFileNameW(module, path, kModulePathCapacity);
    // A path that was cut short would name some folder further up.
    return length < kModulePathCapacity ? GetFolderOfPath(std::wstring(path, length)) : std::wstring();
}

}  // namespace

std::wstring GetModuleFolder(uint32_t kind) {
    const QORAPOModuleFileNames& names = FileNamesOf(kind);
    return GetFolderOfModule(GetModuleHandleW(kModuleBitness == 64 ? names.name64 : names.name32));
}

std::wstring GetLoadedModuleFolder(uint32_t kind) {
    const HMODULE module = GetModuleHandleW(FileNamesOf(kind).name64);
    return module != nullptr ? GetFolderOfModule(module) : std::wstring();
}

std::wstring GetFirstLoadedModuleFolder() {
    for (const uint32_t kind : {kModuleApo, kModuleController, kModuleProcessingLibrary}) {
        if (std::wstring folder = GetLoadedModuleFolder(kind); !folder.empty()) {
            return folder;
        }
    }
    return GetModuleFolder(kModuleApo);
}

std::wstring GetFolderOfPath(std::wstring path) {
    path.push_back(L'\0');  // Room for the backslash.
    PathCchRemoveFileSpec(path.data(), path.size() + 1);
    PathCchAddBackslash(path.data(), path.size() + 1);
    path.resize(std::wcslen(path.c_str()));
    return path;
}

bool IsExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring SanitizeHardwareId(std::wstring hardwareId) {
    if (hardwareId.find_first_of(kPathSyntax) != std::wstring::npos) {
        hardwareId.clear();
    }
    return hardwareId;
}

std::wstring FindOemConfigFile(const std::wstring& hardwareId) {
    const std::wstring names[] = {HardwareConfigName(SanitizeHardwareId(hardwareId)),
                                  std::wstring(kConfigStem) + kConfigExtension};
    const std::wstring folders[] = {GetFirstLoadedModuleFolder(), GetModuleFolder(kModuleController),
                                    GetModuleFolder(kModuleProcessingLibrary)};
    std::wstring path;
    for (const std::wstring& name : names) {
        for (const std::wstring& folder : folders) {
            path = folder.empty() ? std::wstring() : folder + name;
            if (IsExistingFile(path)) {
                return path;
            }
        }
    }
    return path;
}

std::wstring FindHardwareFile(const std::wstring& folder, const std::wstring& stem, const std::wstring& hardwareId,
                              const std::wstring& extension) {
    if (folder.empty()) {
        return {};
    }
    const std::wstring base = folder + stem;
    const std::wstring candidates[] = {base + L'_' + SanitizeHardwareId(hardwareId) + extension, base + extension};
    for (const std::wstring& path : candidates) {
        if (IsExistingFile(path)) {
            return path;
        }
    }
    WIN32_FIND_DATAW match;
    const HANDLE search = FindFirstFileW((base + L"_*" + extension).c_str(), &match);
    if (search == INVALID_HANDLE_VALUE) {
        return {};
    }
    FindClose(search);
    return folder + match.cFileName;
}

std::wstring FindConfigFileByPattern(const std::wstring& hardwareId) {
    if (SanitizeHardwareId(hardwareId).empty()) {
        return {};
    }
    const std::wstring folder = GetFirstLoadedModuleFolder();
    const std::wstring found = FindHardwareFile(folder, kConfigStem, hardwareId, kConfigExtension);
    return found.empty() ? folder + HardwareConfigName(L"*") : found;
}
