#pragma once

#include "support/TemporaryFolder.h"
#include "support/client/ComClient.h"

namespace test {

/// The built vuzedi64.dll, copied with the stand-in processing library into a folder of its own and loaded from there.
/// One at a time. The test fails if one of its objects is left at the end.
class InstalledLibrary {
public:
    InstalledLibrary();
    ~InstalledLibrary();

    std::filesystem::path Path() const;
    /// Unloads the DLL; answers whether it has really left the process.
    bool Unload();

    /// An export as a pointer to `Type`; null when there is none.
    template <typename Type>
    Type* Export(const char* name) const {
        return reinterpret_cast<Type*>(reinterpret_cast<void*>(GetProcAddress(module.Get(), name)));
    }
    HRESULT CanUnloadNow() const;
    HRESULT GetFactory(REFCLSID classId, ComPtr<IClassFactory>& factory) const;

    template <typename Interface>
    ComPtr<Interface> Create(REFCLSID classId) const {
        ComPtr<IClassFactory> factory;
        ComPtr<Interface> object;
        Must(GetFactory(classId, factory));
        Must(factory->CreateInstance(nullptr, IID_PPV_ARGS(&object)));
        return object;
    }

    /// Through a new, initialised system object.
    ComPtr<IQOREndpointEnumerator> Endpoints() const;
    /// A new object for the first endpoint.
    Endpoint OpenEndpoint() const;

    /// Files that are written here lie beside the library.
    TemporaryFolder folder;

private:
    UniqueModule module;
};

/// The folder of the running program, where the build puts all programs and DLLs.
std::filesystem::path ProgramFolder();

/// Runs a program to its end and answers its exit code.
DWORD RunProgram(std::wstring commandLine);

}  // namespace test
