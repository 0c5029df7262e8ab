#include "common/win/StoredValueLock.h"

#include <sddl.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

// Not in MinGW's headers. ntdll has it on every Windows and in Wine.
extern "C" NTSTATUS NTAPI NtQueryKey(HANDLE key, int informationClass, void* information, ULONG length,
                                     ULONG* resultLength);

namespace {

constexpr int kKeyNameInformation = 3;
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);

constexpr wchar_t kNamePrefix[] = L"Global\\QORStoredValue-";

/// Waiting and letting go, and nothing more, for those whom the settings key lets write: signed-in users,
/// administrators, the local service and the system, but no guest or anonymous user. An elevated client and one that
/// is not must both be able to open what the other created.
constexpr DWORD kLockAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
constexpr wchar_t kLockDacl[] =
    L"D:(D;;GA;;;BG)(D;;GA;;;AN)(A;;0x100001;;;AU)(A;;0x100001;;;BA)(A;;0x100001;;;LS)(A;;0x100001;;;SY)";

/// The key's name as the kernel knows it, such as \REGISTRY\MACHINE\SOFTWARE\..., whatever handle it was opened from.
std::wstring FullKeyName(HKEY key) {
    std::vector<uint8_t> buffer(512);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status =
            NtQueryKey(key, kKeyNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if ((status == kBufferOverflow || status == kBufferTooSmall) && needed > buffer.size()) {
            buffer.resize(needed);
            continue;
        }
        if (status < 0 || needed < sizeof(ULONG)) {
            return {};
        }
        ULONG nameBytes = 0;
        std::memcpy(&nameBytes, buffer.data(), sizeof nameBytes);
        if (nameBytes == 0 || nameBytes > needed - sizeof(ULONG)) {
            return {};
        }
        std::wstring name(nameBytes / sizeof(wchar_t), L'\0');
        std::memcpy(name.data(), buffer.data() + sizeof(ULONG), name.size() * sizeof(wchar_t));
        return name;
    }
}

std::wstring UpperCase(std::wstring text) {
    if (!text.empty()) {
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    }
    return text;
}

/// 64-bit FNV-1a over the UTF-16LE bytes.
void Hash(uint64_t& hash, const std::wstring& text) {
    constexpr uint64_t kPrime = 1099511628211u;
    for (const wchar_t unit : text) {
        for (const int shift : {0, 8}) {
            hash = (hash ^ ((static_cast<uint16_t>(unit) >> shift) & 0xFF)) * kPrime;
        }
    }
}

}  // namespace

std::wstring StoredValueLockName(HKEY key, const wchar_t* name) {
    const std::wstring keyName = FullKeyName(key);
    if (keyName.empty()) {
        return {};
    }
    // No key name holds a NUL, so the unit between the two keeps a key and a value from passing for another pair.
    uint64_t hash = 14695981039346656037u;
    Hash(hash, UpperCase(keyName));
    Hash(hash, std::wstring(1, L'\0'));
    Hash(hash, UpperCase(name != nullptr ? name : L""));

    wchar_t digits[17];
    std::swprintf(digits, std::size(digits), L"%016llX", static_cast<unsigned long long>(hash));
    return kNamePrefix + std::wstring(digits);
}

UniqueHandle OpenStoredValueMutex(const std::wstring& lockName) {
    UniqueLocalMemory<void> descriptor;
    if (lockName.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(kLockDacl, SDDL_REVISION_1, descriptor.Put(), nullptr)) {
        return {};
    }
    SECURITY_ATTRIBUTES attributes{.nLength = sizeof attributes, .lpSecurityDescriptor = descriptor.Get()};
    return UniqueHandle(CreateMutexExW(&attributes, lockName.c_str(), 0, kLockAccess));
}

StoredValueLock::StoredValueLock(HANDLE storedValueMutex) : mutex(storedValueMutex) {
    if (mutex == nullptr) {
        return;
    }
    // An owner that ended while it held the mutex left the value as its last whole write: each write replaces it at
    // once.
    const DWORD waited = WaitForSingleObject(mutex, kWaitMs);
    owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

StoredValueLock::~StoredValueLock() {
    if (owned) {
        ReleaseMutex(mutex);
    }
}
