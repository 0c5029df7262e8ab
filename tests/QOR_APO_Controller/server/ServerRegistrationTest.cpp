#include <gtest/gtest.h>

#include "common/win/Owners.h"
#include "support/IsolatedRegistry.h"
#include "support/client/InstalledLibrary.h"
#include "support/machine/SimulatedEndpoint.h"

namespace test {
namespace {

const struct {
    const CLSID& id;
    const wchar_t* name;
    const wchar_t* threadingModel;
} kClasses[] = {
    {CLSID_QORCOMEndpointInfo, L"QORCOMEndpointInfo", L"Apartment"},
    {CLSID_QORAPOIntelDSP, L"QORAPOIntelDSP", L"Apartment"},
    {CLSID_QOROperatingMode, L"QOROperatingMode", L"Apartment"},
    {CLSID_QORAPOSystem, L"QORAPOSystem", L"Both"},
    {CLSID_QORAPOCOMControl, L"QORAPOCOMControl", L"Apartment"},
    {CLSID_QORAPOConfigProperty, L"QORAPOConfigProperty", L"Both"},
    {CLSID_QORAPOConfigEnumerator, L"QORAPOConfigEnumerator", L"Both"},
    {CLSID_QORAPOControlEnumerator, L"QORAPOControlEnumerator", L"Apartment"},
    {CLSID_QORAPOOpModeEnumerator, L"QORAPOOpModeEnumerator", L"Apartment"},
};

/// Where classes are registered.
struct ClassRoot {
    std::wstring KeyOf(const CLSID& classId) const { return prefix + L"CLSID\\" + GuidText(classId); }

    bool HasKey(const std::wstring& path) const {
        UniqueKey key;
        return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
    }

    void AddKey(const std::wstring& path) const {
        UniqueKey key;
        ASSERT_EQ(RegCreateKeyW(root, path.c_str(), key.Put()), ERROR_SUCCESS);
    }

    std::wstring Text(const std::wstring& path, const wchar_t* name = nullptr) const {
        wchar_t text[MAX_PATH] = {};
        DWORD size = sizeof text;
        RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size);
        return text;
    }

    size_t CountOurClasses() const {
        return std::count_if(std::begin(kClasses), std::end(kClasses),
                             [&](const auto& registered) { return HasKey(KeyOf(registered.id)); });
    }

    void ExpectAllRegistered(const std::wstring& path) const {
        for (const auto& registered : kClasses) {
            const std::wstring key = KeyOf(registered.id);
            EXPECT_EQ(Text(key), registered.name + std::wstring(L" Class"));
            EXPECT_EQ(Text(key + L"\\InprocServer32"), path);
            EXPECT_EQ(Text(key + L"\\InprocServer32", L"ThreadingModel"), registered.threadingModel);
            EXPECT_EQ(Text(key + L"\\TypeLib"), GuidText(LIBID_QOR_APO_ControllerLib));
            EXPECT_EQ(Text(key + L"\\Version"), L"1.0");
            EXPECT_EQ(HasKey(key + L"\\Programmable"), registered.id == CLSID_QORCOMEndpointInfo);
        }
        for (const CLSID& unregistered : {CLSID_QOREndpointEnumerator, CLSID_QORAPOAMDDSP, CLSID_RegistrySettings}) {
            EXPECT_FALSE(HasKey(KeyOf(unregistered)));
        }
    }

    HKEY root;
    std::wstring prefix;
};

/// The system's own device enumerator.
constexpr CLSID kNeighbour = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};

const ClassRoot kMachine{HKEY_CLASSES_ROOT, L""};
const ClassRoot kUser{HKEY_CURRENT_USER, L"Software\\Classes\\"};

bool IsTypeLibraryRegistered() {
    UniqueBstr path;
    return SUCCEEDED(QueryPathOfRegTypeLib(LIBID_QOR_APO_ControllerLib, 1, 4, 0x409, path.Put()));
}

/// Held while a test changes the class registry of the whole system. ctest runs the whole program beside its cases one
/// by one, so two processes could otherwise register and unregister at once.
class SystemRegistryTurn {
public:
    SystemRegistryTurn() : mutex(CreateMutexW(nullptr, FALSE, L"Global\\QORTestSystemClassRegistry")) {
        const DWORD waited = mutex ? WaitForSingleObject(mutex.Get(), kLongestWait) : WAIT_FAILED;
        owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED_0;
    }
    SystemRegistryTurn(const SystemRegistryTurn&) = delete;
    SystemRegistryTurn& operator=(const SystemRegistryTurn&) = delete;
    ~SystemRegistryTurn() {
        if (owned) {
            ReleaseMutex(mutex.Get());
        }
    }
    bool Owned() const { return owned; }

private:
    static constexpr DWORD kLongestWait = 300000;
    UniqueHandle mutex;
    bool owned = false;
};

// The only test that changes the class registry of the whole system.
TEST(ServerRegistration, Regsvr32RegistersAndUnregistersForTheMachineAndForTheUser) {
    const SystemRegistryTurn turn;
    ASSERT_TRUE(turn.Owned());
    const InstalledLibrary library;
    const auto regsvr32 = [&](const std::wstring& options) {
        return RunProgram(L"regsvr32 /s " + options + L" \"" + library.Path().wstring() + L"\"");
    };

    ASSERT_EQ(regsvr32(L""), 0U);
    kMachine.ExpectAllRegistered(library.Path());
    EXPECT_EQ(kUser.CountOurClasses(), 0U);
    EXPECT_TRUE(IsTypeLibraryRegistered());
    {
        const ComApartment apartment(COINIT_MULTITHREADED);
        ComPtr<IQORAPOSystem> system;
        EXPECT_EQ(CoCreateInstance(CLSID_QORAPOSystem, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&system)), S_OK);
    }

    kMachine.AddKey(kMachine.KeyOf(CLSID_QORAPOSystem) + L"\\InprocServer32\\Foreign\\Deeper");
    ASSERT_EQ(regsvr32(L"/u"), 0U);
    EXPECT_EQ(kMachine.CountOurClasses(), 0U);
    EXPECT_FALSE(IsTypeLibraryRegistered());
    EXPECT_TRUE(kMachine.HasKey(kMachine.KeyOf(kNeighbour)));

    ASSERT_EQ(regsvr32(L"/n /i:USER"), 0U);
    kUser.ExpectAllRegistered(library.Path());
    EXPECT_EQ(kMachine.CountOurClasses(), 0U);
    EXPECT_TRUE(IsTypeLibraryRegistered());
    ASSERT_EQ(regsvr32(L"/u /n /i:user"), 0U);
    EXPECT_EQ(kUser.CountOurClasses(), 0U);
    EXPECT_TRUE(kUser.HasKey(kUser.prefix + L"CLSID"));
}

/// HKEY_CLASSES_ROOT is the key "Classes" of an isolated registry.
class IsolatedRegistrationTest : public testing::Test {
protected:
    IsolatedRegistrationTest() { RegOverridePredefKey(HKEY_CLASSES_ROOT, registry.CreateKey(L"Classes").Get()); }
    ~IsolatedRegistrationTest() override { RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr); }

    HRESULT Register() const { return library.Export<HRESULT()>("DllRegisterServer")(); }
    HRESULT Install(const wchar_t* commandLine) const {
        return library.Export<HRESULT(BOOL, const wchar_t*)>("DllInstall")(TRUE, commandLine);
    }

    InstalledLibrary library;
    IsolatedRegistry registry;
};

TEST_F(IsolatedRegistrationTest, AFailingStepEndsItWithItsResultAndTheLocaleIsRestored) {
    constexpr LCID kFrench = 0x40C;
    SetThreadLocale(kFrench);
    // The fourth class is the first whose old key cannot be cleared away.
    const std::wstring blocked = L"Classes\\" + kMachine.KeyOf(CLSID_QORAPOSystem);
    registry.CreateKey(blocked);
    registry.MakeUnreadable(blocked);

    EXPECT_EQ(Register(), E_ACCESSDENIED);
    EXPECT_EQ(GetThreadLocale(), kFrench);
    EXPECT_TRUE(kMachine.HasKey(kMachine.KeyOf(CLSID_QOROperatingMode)));
    EXPECT_FALSE(kMachine.HasKey(kMachine.KeyOf(CLSID_QORAPOCOMControl)));

    // An installation takes back what it has written.
    EXPECT_EQ(Install(nullptr), E_ACCESSDENIED);
    EXPECT_FALSE(kMachine.HasKey(kMachine.KeyOf(CLSID_QOROperatingMode)));

    registry.MakeWritable(blocked);
    EXPECT_EQ(Install(L"username"), S_OK);
    EXPECT_EQ(GetThreadLocale(), kFrench);
    kMachine.ExpectAllRegistered(library.Path());
    // The application id is offered to the scripts, but none writes a key for it.
    EXPECT_FALSE(kMachine.HasKey(L"AppID"));
}

}  // namespace
}  // namespace test
