#include "common/win/Registry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "common/values/Utf16.h"

namespace {

/// Enough for a mode's settings or a tuning blob, so that most values take one query.
constexpr DWORD kFirstReadBytes = 16384;
/// The longest name that the registry accepts.
constexpr DWORD kMaxNameLength = 16383;

bool EndsInNuls(std::span<const uint8_t> text, size_t count) {
    const std::span<const uint8_t> tail = text.last(std::min(text.size(), count * kUtf16UnitBytes));
    return std::all_of(tail.begin(), tail.end(), [](uint8_t byte) { return byte == 0; });
}

template <typename Number>
std::optional<Number> NumberIn(const RegistryValue& value, DWORD type) {
    Number number = 0;
    if (value.type != type || value.data.size() != sizeof(number)) {
        return std::nullopt;
    }
    std::memcpy(&number, value.data.data(), sizeof(number));
    return number;
}

template <typename Number>
std::span<const uint8_t> BytesOf(const Number& number) {
    return {reinterpret_cast<const uint8_t*>(&number), sizeof(number)};
}

/// Calls `enumerate(index, buffer, &length)` from index 0 until it fails.
template <typename Enumerate>
std::vector<std::wstring> ListNames(Enumerate enumerate) {
    const auto buffer = std::make_unique_for_overwrite<wchar_t[]>(kMaxNameLength + 1);
    std::vector<std::wstring> names;
    for (;;) {
        DWORD length = kMaxNameLength + 1;
        if (enumerate(static_cast<DWORD>(names.size()), buffer.get(), &length) != ERROR_SUCCESS) {
            return names;
        }
        names.emplace_back(buffer.get(), length);
    }
}

}  // namespace

UniqueKey OpenRegistryKey(HKEY parent, const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(parent, path.c_str(), 0, access, &key);
    return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

UniqueKey CreateRegistryKey(HKEY parent, const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    const LSTATUS status =
        RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    return UniqueKey(status == ERROR_SUCCESS ? key : nullptr);
}

UniqueKey DuplicateRegistryKey(HKEY key) {
    HANDLE duplicate = nullptr;
    if (key == nullptr ||
        !DuplicateHandle(GetCurrentProcess(), key, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        return {};
    }
    return UniqueKey(static_cast<HKEY>(duplicate));
}

std::optional<uint32_t> RegistryValue::AsDword() const {
    return NumberIn<uint32_t>(*this, REG_DWORD);
}

std::optional<uint64_t> RegistryValue::AsQword() const {
    return NumberIn<uint64_t>(*this, REG_QWORD);
}

std::optional<std::wstring> RegistryValue::AsString() const {
    const bool isText = (type == REG_SZ || type == REG_EXPAND_SZ) && EndsInNuls(data, 1);
    const bool isTextList = type == REG_MULTI_SZ && !data.empty() && EndsInNuls(data, 2);
    if (!(isText || isTextList) || data.size() % kUtf16UnitBytes != 0) {
        return std::nullopt;
    }
    return DecodeUtf16(data);
}

std::optional<RegistryValue> ReadRegistryRaw(HKEY key, const wchar_t* name) {
    if (key == nullptr) {
        return std::nullopt;
    }
    RegistryValue value;
    std::array<uint8_t, kFirstReadBytes> first;
    DWORD size = kFirstReadBytes;
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &value.type, first.data(), &size);
    if (status == ERROR_SUCCESS) {
        value.data.assign(first.begin(), first.begin() + size);
    }
    // More than one round only when the value grows between two queries.
    while (status == ERROR_MORE_DATA) {
        value.data.resize(size);
        status = RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
    }
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.data.resize(size);
    return value;
}

std::optional<uint32_t> ReadRegistryDword(HKEY key, const wchar_t* name) {
    const std::optional<RegistryValue> value = ReadRegistryRaw(key, name);
    return value ? value->AsDword() : std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadRegistryBinary(HKEY key, const wchar_t* name) {
    std::optional<RegistryValue> value = ReadRegistryRaw(key, name);
    if (!value || value->type != REG_BINARY) {
        return std::nullopt;
    }
    return std::move(value->data);
}

bool WriteRegistryRaw(HKEY key, const wchar_t* name, DWORD type, std::span<const uint8_t> data) {
    return key != nullptr &&
           RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool WriteRegistryDword(HKEY key, const wchar_t* name, uint32_t number) {
    return WriteRegistryRaw(key, name, REG_DWORD, BytesOf(number));
}

bool WriteRegistryQword(HKEY key, const wchar_t* name, uint64_t number) {
    return WriteRegistryRaw(key, name, REG_QWORD, BytesOf(number));
}

bool WriteRegistryString(HKEY key, const wchar_t* name, const std::wstring& text) {
    return WriteRegistryRaw(key, name, REG_SZ,
                            {reinterpret_cast<const uint8_t*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t)});
}

bool WriteRegistryBinary(HKEY key, const wchar_t* name, std::span<const uint8_t> bytes) {
    return WriteRegistryRaw(key, name, REG_BINARY, bytes);
}

bool DeleteRegistryValue(HKEY key, const wchar_t* name) {
    return key != nullptr && RegDeleteValueW(key, name) == ERROR_SUCCESS;
}

std::vector<std::wstring> ListRegistryValues(HKEY key) {
    return ListNames([key](DWORD index, wchar_t* name, DWORD* length) {
        return RegEnumValueW(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}
