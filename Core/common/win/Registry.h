// Registry keys and typed values. Every failure is reduced to an empty result or false, and a null key fails, so a
// read or write can follow an open without a test in between.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/win/Owners.h"

/// The access of a key that is only read.
inline constexpr REGSAM kRegistryReadAccess = KEY_QUERY_VALUE | KEY_WOW64_64KEY;
/// The access of a key that is created when it is missing, and written.
inline constexpr REGSAM kRegistryWriteAccess =
    kRegistryReadAccess | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;

UniqueKey OpenRegistryKey(HKEY parent, const std::wstring& path, REGSAM access = kRegistryReadAccess);
/// Opens the key, creating it and its parents with default security when they are missing.
UniqueKey CreateRegistryKey(HKEY parent, const std::wstring& path, REGSAM access);
/// A second handle with the same access. A predefined key cannot be duplicated.
UniqueKey DuplicateRegistryKey(HKEY key);

/// A value of any type as it is stored.
struct RegistryValue {
    /// A REG_DWORD of four bytes.
    std::optional<uint32_t> AsDword() const;
    /// A REG_QWORD of eight bytes.
    std::optional<uint64_t> AsQword() const;
    /// A REG_SZ, a REG_EXPAND_SZ (not expanded) or the first text of a REG_MULTI_SZ, when properly terminated.
    std::optional<std::wstring> AsString() const;

    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
};

std::optional<RegistryValue> ReadRegistryRaw(HKEY key, const wchar_t* name);
/// These two are also empty for a value of another type; see RegistryValue.
std::optional<uint32_t> ReadRegistryDword(HKEY key, const wchar_t* name);
std::optional<std::vector<uint8_t>> ReadRegistryBinary(HKEY key, const wchar_t* name);

bool WriteRegistryRaw(HKEY key, const wchar_t* name, DWORD type, std::span<const uint8_t> data);
bool WriteRegistryDword(HKEY key, const wchar_t* name, uint32_t number);
bool WriteRegistryQword(HKEY key, const wchar_t* name, uint64_t number);
/// REG_SZ, with its terminator.
bool WriteRegistryString(HKEY key, const wchar_t* name, const std::wstring& text);
bool WriteRegistryBinary(HKEY key, const wchar_t* name, std::span<const uint8_t> bytes);

bool DeleteRegistryValue(HKEY key, const wchar_t* name);

/// In the registry's order, up to the first failure.
std::vector<std::wstring> ListRegistryValues(HKEY key);
