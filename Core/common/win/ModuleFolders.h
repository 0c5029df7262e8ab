// The folders of the product's three modules, and the search for configuration files in them. Every folder ends in a
// backslash; it is empty, and then not searched, when the module's path is too long to be read.
#pragma once

#include <cstdint>
#include <string>

/// Any other number counts as kModuleApo.
enum QORAPOModuleKind : uint32_t {
    kModuleApo = 0,
    kModuleController = 1,  ///< This library.
    kModuleProcessingLibrary = 2,
};

/// The names of a module's two builds.
struct QORAPOModuleFileNames {
    const wchar_t* name64;
    const wchar_t* name32;
};

/// Indexed by QORAPOModuleKind.
inline constexpr QORAPOModuleFileNames kModuleFileNames[] = {
    {L"qorapo64.dll", L"qorapo32.dll"},
    {L"vuzedi64.dll", L"qorcnt32.dll"},
    {L"qortech64.dll", L"qortech32.dll"},
};

/// The module's folder, or that of the host executable when the module is not loaded.
std::wstring GetModuleFolder(uint32_t kind);
/// Empty when the module's 64-bit build is not loaded.
std::wstring GetLoadedModuleFolder(uint32_t kind);
/// The folder of the first module that is loaded, in the order of the kinds, or that of the host executable.
std::wstring GetFirstLoadedModuleFolder();

/// The path up to and with its last backslash.
std::wstring GetFolderOfPath(std::wstring path);
/// Whether the path exists and is no directory.
bool IsExistingFile(const std::wstring& path);

/// A hardware id is device text that becomes part of file names: one that holds a path separator, a colon or a wildcard
/// counts as empty. The searches below apply this themselves.
std::wstring SanitizeHardwareId(std::wstring hardwareId);

/// In `folder`: "<stem>_<hardware id><extension>", else "<stem><extension>", else the first entry that is named like
/// the file of any hardware. Empty when there is none.
std::wstring FindHardwareFile(const std::wstring& folder, const std::wstring& stem, const std::wstring& hardwareId,
                              const std::wstring& extension);

/// The hardware's own configuration file, else the generic one, in any of the modules' folders. When there is neither,
/// the last path that was tried, which is no existing file.
std::wstring FindOemConfigFile(const std::wstring& hardwareId);

/// In the first loaded module's folder: the hardware's own file, else the generic one, else that of any hardware, else
/// the search pattern itself. Empty for an empty id.
std::wstring FindConfigFileByPattern(const std::wstring& hardwareId);
