/*
 * Gives a test its own loaded copy of the library and a way to run helper programs. The
 * constructor copies both DLLs from the program's folder and loads the controller; factories and
 * endpoints are then reached through its exports. Failing Windows calls become ComFailure through
 * MustSucceed.
 */
#include "support/client/InstalledLibrary.h"

#include <gtest/gtest.h>

namespace test {
namespace {

constexpr wchar_t kController[] = L"vuzedi64.dll";
constexpr wchar_t kProcessingLibrary[] = L"qortech64.dll";

// Call it directly after the Windows call, since it reads the thread's last error.
void MustSucceed(bool succeeded) {
    Must(succeeded ? S_OK : HRESULT_FROM_WIN32(GetLastError()));
}

}  // namespace

InstalledLibrary::InstalledLibrary() {
    for (const wchar_t* name : {kController, kProcessingLibrary}) {
        MustSucceed(CopyFileW((ProgramFolder() / name).c_str(), (folder.Path() / name).c_str(), TRUE) != FALSE);
    }
    module.Reset(LoadLibraryW(Path().c_str()));
    MustSucceed(static_cast<bool>(module));
}

InstalledLibrary::~InstalledLibrary() {
    // After Unload there is no module left to ask. The members go in reverse order, so the DLL is
    // unloaded before its folder is deleted; Windows does not delete the file of a loaded DLL.
    if (module) {
        EXPECT_EQ(CanUnloadNow(), S_OK) << "An object of the library was not released.";
    }
}

std::filesystem::path InstalledLibrary::Path() const {
    return folder.Path() / kController;
}

bool InstalledLibrary::Unload() {
    module.Reset();
    // Another reference to the DLL would keep it loaded, and the lookup by name would still find
    // it.
    return GetModuleHandleW(kController) == nullptr;
}

HRESULT InstalledLibrary::CanUnloadNow() const {
    return Export<decltype(DllCanUnloadNow)>("DllCanUnloadNow")();
}

HRESULT InstalledLibrary::GetFactory(REFCLSID classId, ComPtr<IClassFactory>& factory) const {
    return Export<decltype(DllGetClassObject)>("DllGetClassObject")(classId, IID_PPV_ARGS(&factory));
}

ComPtr<IQOREndpointEnumerator> InstalledLibrary::Endpoints() const {
    return EndpointsOf(Create<IQORAPOSystem>(CLSID_QORAPOSystem));
}

Endpoint InstalledLibrary::OpenEndpoint() const {
    return NextEndpoint(Endpoints());
}

std::filesystem::path ProgramFolder() {
    wchar_t path[MAX_PATH];
    MustSucceed(GetModuleFileNameW(nullptr, path, MAX_PATH) != 0);
    return std::filesystem::path(path).parent_path();
}

// The command line is taken by value because CreateProcessW may write to its buffer.
DWORD RunProgram(std::wstring commandLine) {
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    MustSucceed(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &started) != FALSE);
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    DWORD exitCode = 0;
    WaitForSingleObject(process.Get(), INFINITE);
    MustSucceed(GetExitCodeProcess(process.Get(), &exitCode) != FALSE);
    return exitCode;
}

}  // namespace test
