#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/win/Owners.h"

namespace test {

using Bytes = std::vector<uint8_t>;

/// A registry value exactly as it is stored.
struct RawValue {
    DWORD type = REG_NONE;
    Bytes data;

    static RawValue Dword(uint32_t number);
    static RawValue Qword(uint64_t number);
    static RawValue Text(const std::wstring& text);
    static RawValue MultiText(const std::vector<std::wstring>& texts);
    static RawValue Binary(Bytes bytes);

    bool operator==(const RawValue&) const = default;
};

/// While it lives, HKEY_LOCAL_MACHINE is an empty key of the real registry, for every thread and module of this
/// process; at its end that key is deleted. One at a time. Paths are relative to HKEY_LOCAL_MACHINE, and an operation
/// that prepares a test throws when it fails.
class IsolatedRegistry {
public:
    IsolatedRegistry();
    ~IsolatedRegistry();

    /// Opens a key with full access, creating it and its parents as needed.
    UniqueKey CreateKey(const std::wstring& path) const;
    /// Deletes a key with all below it. Handles that are still open on it fail from then on.
    void DeleteKey(const std::wstring& path) const;
    bool HasKey(const std::wstring& path) const;
    std::vector<std::wstring> Subkeys(const std::wstring& path) const;

    /// Creates the key as needed.
    void Set(const std::wstring& path, const std::wstring& name, const RawValue& value) const;
    void DeleteValue(const std::wstring& path, const std::wstring& name) const;
    std::optional<RawValue> Get(const std::wstring& path, const std::wstring& name) const;
    /// All values of a key by name; none when there is no such key.
    std::map<std::wstring, RawValue> Values(const std::wstring& path) const;

    /// Denies opening a key, or any below it, for writing. Handles that are already open go on writing, and Wine still
    /// lets new subkeys be created.
    void MakeReadOnly(const std::wstring& path) const;
    /// For a key without subkeys: denies querying and listing.
    void MakeUnreadable(const std::wstring& path) const;
    /// Undoes either.
    void MakeWritable(const std::wstring& path) const;
    /// The path of the key below HKEY_CURRENT_USER, for another process that is to share it.
    const std::wstring& RootPath() const { return rootPath; }
    /// The access-control list of a key in SDDL.
    std::wstring Dacl(const std::wstring& path) const;

private:
    UniqueKey Open(const std::wstring& path, REGSAM access) const;
    void SetDaclOfTree(const std::wstring& path, const wchar_t* sddl) const;

    std::wstring rootPath;
    UniqueKey root;
};

/// A text that no other test uses, not even one that runs at the same time.
std::wstring UniqueName();

}  // namespace test
