#pragma once

#include <filesystem>
#include <string>

#include "common/win/Owners.h"
#include "support/TemporaryFolder.h"

namespace test {

inline std::wstring ExecutableFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).remove_filename();
}

/// Some DLL under the name of one of the product's modules, loaded from a folder of its own.
struct LoadedModule {
    explicit LoadedModule(const wchar_t* name) {
        std::filesystem::copy_file(ExecutableFolder() + L"hand_built_library.dll", folder + name);
        module.Reset(LoadLibraryW((folder + name).c_str()));
    }

    std::wstring Add(const wchar_t* name) const { return files.Write(name, ""); }

    TemporaryFolder files;
    const std::wstring folder = files.Path().wstring() + L'\\';
    UniqueModule module;
};

}  // namespace test
