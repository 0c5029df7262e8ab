#include "common/catalogue/QORAPOProcessLibrary.h"

#include "common/QORMutex.h"
#include "common/win/ModuleFolders.h"

namespace {

constexpr QORAPOModuleFileNames kMultichannelFileNames = {L"qortech51_64.dll", L"qortech51_32.dll"};

using ProcessCallback = void (*)(const char* processName, void* context);
using EnumFunction = void (*)(ProcessCallback callback, void* context);
/// Only the low byte of the result means anything.
using CreateFunction = uint8_t (*)(const char* processName, IQORDSP** process, const char* location);

/// Clients on several threads may each initialise a system object.
struct ModulePath {
    static ModulePath& Instance() {
        static ModulePath instance;
        return instance;
    }

    QORMutex mutex;
    std::wstring path;
};

std::wstring GetLibraryFolder() {
    ModulePath& modulePath = ModulePath::Instance();
    const std::lock_guard lock(modulePath.mutex);
    return modulePath.path.empty() ? GetModuleFolder(kModuleApo) : GetFolderOfPath(modulePath.path);
}

const wchar_t* GetLibraryName(bool multichannel) {
    const QORAPOModuleFileNames& names =
        multichannel ? kMultichannelFileNames : kModuleFileNames[kModuleProcessingLibrary];
    BOOL underWow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &underWow64) && underWow64 ? names.name32 : names.name64;
}

template <typename Function>
Function FindExport(const UniqueModule& module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module.Get(), name)))
                  : nullptr;
}

void AppendProcessName(const char* processName, void* names) {
    if (processName != nullptr) {
        static_cast<std::vector<std::string>*>(names)->emplace_back(processName);
    }
}

}  // namespace

void QORAPOProcessLibrary::SetModulePath(std::wstring path) {
    ModulePath& modulePath = ModulePath::Instance();
    const std::lock_guard lock(modulePath.mutex);
    modulePath.path = std::move(path);
}

bool QORAPOProcessLibrary::GetLibraryPath(std::wstring& out, bool multichannel) {
    const std::wstring folder = GetLibraryFolder();
    out = folder + GetLibraryName(multichannel);
    // A bare name would load whatever is called so in the client's current directory.
    return !folder.empty() && IsExistingFile(out);
}

bool QORAPOProcessLibrary::Load(bool multichannel) {
    if (std::wstring path; !module && GetLibraryPath(path, multichannel)) {
        module.Reset(LoadLibraryW(path.c_str()));
    }
    return static_cast<bool>(module);
}

std::vector<std::string> QORAPOProcessLibrary::GetProcessNames() const {
    std::vector<std::string> names;
    if (const auto enumerate = FindExport<EnumFunction>(module, "QORTechEnumProcesses")) {
        enumerate(AppendProcessName, &names);
    }
    return names;
}

bool QORAPOProcessLibrary::CreateProcess(const std::string& processName, const std::string& location,
                                         bool multichannel) {
    if (!Load(multichannel)) {
        return false;
    }
    DestroyProcess();
    const auto create = FindExport<CreateFunction>(module, "QORTechCreateProcess");
    destroy = FindExport<DestroyFunction>(module, "QORTechDestroyProcess");
    IQORDSP* created = nullptr;
    if (create != nullptr && destroy != nullptr && create(processName.c_str(), &created, location.c_str()) != 0) {
        process = created;
    }
    return process != nullptr;
}

void QORAPOProcessLibrary::DestroyProcess() {
    if (process != nullptr) {
        destroy(std::exchange(process, nullptr));
    }
}
