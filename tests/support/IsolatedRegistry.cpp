/*
 * Gives a test its own registry tree under `HKEY_CURRENT_USER` and makes this process see it as
 * `HKEY_LOCAL_MACHINE` while the object lives. Paths given to the methods are relative to that
 * root. Changes that fail throw a `std::system_error`, whereas lookups report a key that cannot be
 * opened as absent or empty.
 */
#include "support/IsolatedRegistry.h"

#include <sddl.h>

#include <iterator>
#include <system_error>

namespace test {
namespace {

// 0x6 is KEY_SET_VALUE and KEY_CREATE_SUB_KEY.
constexpr wchar_t kReadOnlyDacl[] = L"D:(D;;0x6;;;WD)(A;;KA;;;WD)";
// 0x9 is KEY_QUERY_VALUE and KEY_ENUMERATE_SUB_KEYS. The denying entry comes first because entries
// are evaluated in order. Reading and writing the DACL itself stays allowed, so the change can be
// undone.
constexpr wchar_t kUnreadableDacl[] = L"D:(D;;0x9;;;WD)(A;;KA;;;WD)";
constexpr wchar_t kWritableDacl[] = L"D:(A;;KA;;;WD)";
constexpr DWORD kMaxNameLength = 1024;

void Check(LSTATUS status, const char* what) {
    if (status != ERROR_SUCCESS) {
        throw std::system_error(status, std::system_category(), what);
    }
}

void CheckTrue(BOOL succeeded, const char* what) {
    Check(succeeded ? ERROR_SUCCESS : static_cast<LSTATUS>(GetLastError()), what);
}

Bytes BytesAt(const void* data, size_t size) {
    const auto* first = static_cast<const uint8_t*>(data);
    return Bytes(first, first + size);
}

// Opens the key if it already exists, and creates missing parents on the way.
UniqueKey Create(HKEY parent, const std::wstring& path) {
    UniqueKey key;
    Check(RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
          "creating a key");
    return key;
}

}  // namespace

RawValue RawValue::Dword(uint32_t number) {
    return {REG_DWORD, BytesAt(&number, sizeof number)};
}

RawValue RawValue::Qword(uint64_t number) {
    return {REG_QWORD, BytesAt(&number, sizeof number)};
}

// The stored size includes the terminating zero: "ab" takes 3 characters, or 6 bytes.
RawValue RawValue::Text(const std::wstring& text) {
    return {REG_SZ, BytesAt(text.c_str(), (text.size() + 1) * sizeof(wchar_t))};
}

// Each text brings its own zero, and `Text` adds the one that ends the list: "a" and "b" become
// `a\0b\0\0`, 10 bytes.
RawValue RawValue::MultiText(const std::vector<std::wstring>& texts) {
    std::wstring joined;
    for (const std::wstring& text : texts) {
        joined += text + L'\0';
    }
    return {REG_MULTI_SZ, Text(joined).data};
}

RawValue RawValue::Binary(Bytes bytes) {
    return {REG_BINARY, std::move(bytes)};
}

// The root is not volatile: the library creates lasting keys, which a volatile key cannot hold.
IsolatedRegistry::IsolatedRegistry()
    : rootPath(L"Software\\QORTests\\" + UniqueName()), root(Create(HKEY_CURRENT_USER, rootPath)) {
    // Needs the open root key, so it comes after the initialisers.
    Check(RegOverridePredefKey(HKEY_LOCAL_MACHINE, root.Get()), "redirecting HKEY_LOCAL_MACHINE");
}

// The redirection ends before the tree is deleted. Failures are ignored, since an exception
// leaving a destructor would end the process.
IsolatedRegistry::~IsolatedRegistry() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, rootPath.c_str());
}

UniqueKey IsolatedRegistry::CreateKey(const std::wstring& path) const {
    return Create(root.Get(), path);
}

void IsolatedRegistry::DeleteKey(const std::wstring& path) const {
    Check(RegDeleteTreeW(root.Get(), path.c_str()), "deleting a key");
}

// Also false for a key that exists but may not be read.
bool IsolatedRegistry::HasKey(const std::wstring& path) const {
    return static_cast<bool>(Open(path, KEY_READ));
}

std::vector<std::wstring> IsolatedRegistry::Subkeys(const std::wstring& path) const {
    const UniqueKey key = Open(path, KEY_READ);
    std::vector<std::wstring> names;
    wchar_t name[kMaxNameLength];
    // The number of names found so far is the next index. A key that did not open fails the first
    // call, which gives an empty list.
    while (RegEnumKeyW(key.Get(), names.size(), name, kMaxNameLength) == ERROR_SUCCESS) {
        names.emplace_back(name);
    }
    return names;
}

// Creates the key if it is missing. It asks for full access, so it throws on a key that was made
// read-only.
void IsolatedRegistry::Set(const std::wstring& path, const std::wstring& name, const RawValue& value) const {
    Check(RegSetValueExW(CreateKey(path).Get(), name.c_str(), 0, value.type, value.data.data(), value.data.size()),
          "setting a value");
}

void IsolatedRegistry::DeleteValue(const std::wstring& path, const std::wstring& name) const {
    Check(RegDeleteValueW(Open(path, KEY_SET_VALUE).Get(), name.c_str()), "deleting a value");
}

// The first query fetches type and size, the second the data. Any failure of the first, also for
// an unreadable key, gives `nullopt`.
std::optional<RawValue> IsolatedRegistry::Get(const std::wstring& path, const std::wstring& name) const {
    const UniqueKey key = Open(path, KEY_READ);
    RawValue value;
    DWORD size = 0;
    if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.data.resize(size);
    Check(RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, value.data.data(), &size), "reading a value");
    return value;
}

std::map<std::wstring, RawValue> IsolatedRegistry::Values(const std::wstring& path) const {
    const UniqueKey key = Open(path, KEY_READ);
    std::map<std::wstring, RawValue> values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[kMaxNameLength];
        // Set anew in each round, because the call overwrites it with the length of the name it
        // found.
        DWORD length = kMaxNameLength;
        if (RegEnumValueW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            return values;
        }
        values[name] = Get(path, name).value();
    }
}

void IsolatedRegistry::MakeReadOnly(const std::wstring& path) const {
    SetDaclOfTree(path, kReadOnlyDacl);
}

void IsolatedRegistry::MakeUnreadable(const std::wstring& path) const {
    SetDaclOfTree(path, kUnreadableDacl);
}

void IsolatedRegistry::MakeWritable(const std::wstring& path) const {
    SetDaclOfTree(path, kWritableDacl);
}

std::wstring IsolatedRegistry::Dacl(const std::wstring& path) const {
    // An array of DWORDs gives the descriptor the alignment it needs. One larger than these 4096
    // bytes makes the call fail, and so throws.
    DWORD descriptor[1024];
    DWORD size = sizeof descriptor;
    Check(RegGetKeySecurity(Open(path, READ_CONTROL).Get(), DACL_SECURITY_INFORMATION, descriptor, &size),
          "reading a key's security");
    UniqueLocalMemory<wchar_t> sddl;
    CheckTrue(ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                                   DACL_SECURITY_INFORMATION, sddl.Put(), nullptr),
              "writing SDDL");
    return sddl.Get();
}

// The status is dropped on purpose: a failure leaves the key empty, and the callers' next step
// deals with that.
UniqueKey IsolatedRegistry::Open(const std::wstring& path, REGSAM access) const {
    UniqueKey key;
    RegOpenKeyExW(root.Get(), path.c_str(), 0, access, key.Put());
    return key;
}

void IsolatedRegistry::SetDaclOfTree(const std::wstring& path, const wchar_t* sddl) const {
    UniqueLocalMemory<void> descriptor;
    CheckTrue(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, descriptor.Put(), nullptr),
              "reading SDDL");
    Check(RegSetKeySecurity(Open(path, WRITE_DAC).Get(), DACL_SECURITY_INFORMATION, descriptor.Get()),
          "setting a key's security");
    // The key's own DACL has to be set before this listing: when `MakeWritable` restores an
    // unreadable key, its subkeys cannot be enumerated until then.
    for (const std::wstring& subkey : Subkeys(path)) {
        SetDaclOfTree(path + L'\\' + subkey, sddl);
    }
}

std::wstring UniqueName() {
    GUID guid{};
    // A GUID in braces has 38 characters, 39 with its zero.
    wchar_t text[40];
    CheckTrue(SUCCEEDED(CoCreateGuid(&guid)) && StringFromGUID2(guid, text, std::size(text)), "making a name");
    return text;
}

}  // namespace test
