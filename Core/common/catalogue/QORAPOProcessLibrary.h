#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/catalogue/IQORDSP.h"
#include "common/win/Owners.h"

/// Loads the processing library and holds at most one of its processes.
class QORAPOProcessLibrary {
public:
    QORAPOProcessLibrary() = default;
    QORAPOProcessLibrary(const QORAPOProcessLibrary&) = delete;
    QORAPOProcessLibrary& operator=(const QORAPOProcessLibrary&) = delete;
    ~QORAPOProcessLibrary() { DestroyProcess(); }

    /// Where every object of this process looks for the library from now on: in the path up to its last backslash.
    /// While the path is empty, as it is at first, they look beside the APO module.
    static void SetModulePath(std::wstring path);
    /// `out` becomes the library's path in any case; answers whether it has a folder and that file exists.
    static bool GetLibraryPath(std::wstring& out, bool multichannel);

    /// True at once when a library of either flavour is loaded already.
    bool Load(bool multichannel);
    /// The processes that the loaded library offers, in its order.
    std::vector<std::string> GetProcessNames() const;

    /// Loads the library and replaces the process by a new one for that APO slot.
    bool CreateProcess(const std::string& processName, const std::string& location, bool multichannel);
    void DestroyProcess();
    /// Null when none lives.
    IQORDSP* GetProcess() const { return process; }

    void SetName(std::string newName) { name = std::move(newName); }

private:
    using DestroyFunction = void (*)(IQORDSP* process);

    UniqueModule module;
    IQORDSP* process = nullptr;
    DestroyFunction destroy = nullptr;
    std::string name;
};
