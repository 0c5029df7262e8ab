#pragma once

#include <filesystem>
#include <fstream>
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
    /// With a `pathLength`, the folder lies so deep below a new one that the module's full path has that many
    /// characters.
    explicit LoadedModule(const wchar_t* name, size_t pathLength = 0)
        : folder(DeepFolder(files.Path().wstring() + L'\\', pathLength, std::wstring(name).size())) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ExecutableFolder() + L"hand_built_library.dll", folder + name);
        module.Reset(LoadLibraryW((folder + name).c_str()));
    }

    /// An empty file in the module's folder; answers its full path.
    std::wstring Add(const wchar_t* name) const {
        const std::wstring path = folder + name;
        std::ofstream(std::filesystem::path(path)).exceptions(std::ios::failbit);
        return path;
    }

    /// `top` and as many folders below it as make the path of a file of `nameLength` characters in the last one
    /// `pathLength` long; no folder name exceeds 200 characters.
    static std::wstring DeepFolder(std::wstring top, size_t pathLength, size_t nameLength) {
        while (top.size() + nameLength + 1 < pathLength) {
            const size_t missing = pathLength - nameLength - top.size();  // A folder name and its backslash.
            const size_t length = missing <= 201 ? missing - 1 : (missing < 300 ? 100 : 200);
            top += std::wstring(length, L'd') + L'\\';
        }
        return top;
    }

    TemporaryFolder files;
    const std::wstring folder;
    UniqueModule module;
};

}  // namespace test
