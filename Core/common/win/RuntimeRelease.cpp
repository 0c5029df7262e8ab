// Gives the process back what the runtime of this module took, when the module is unloaded.
//
// Every module of this build links its own copy of the C++ runtime and of the threads library, and neither frees all it
// took when the module is unloaded:
// - The threads library takes a thread-local slot with TlsAlloc the first time a thread of the module asks for its
//   identity (every guarded static and call_once does), and never frees it. A process has 1088 slots. A client that
//   loads and unloads such a module again and again, as COM hosts do with an in-process server and as the controller
//   does with the processing library on every system initialisation, runs out of them after about a thousand cycles,
//   and the next module to need one aborts the whole process.
// - The C++ runtime keeps about 70 KB in reserve for exceptions thrown while memory is short, and keeps it for good.
//
// This file replaces the module's import entry of TlsAlloc with a function that notes each slot it hands out, and frees
// the slots and the reserve once every other static object of the module is gone. It must be linked as an object file,
// not from an archive: only an object given to the linker directly takes the entry's place before the import library.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace __gnu_cxx {
/// The C++ runtime's own release of its exception reserve. Nothing may throw afterwards.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

/// The threads library takes one slot per module; the room to spare keeps an unexpected caller from going unfreed.
constexpr size_t kMostSlots = 8;

struct TakenSlots {
    std::array<std::atomic<DWORD>, kMostSlots> indices{};
    std::atomic<size_t> count{0};

    /// Runs last of the module's static destructors, since it is constructed first: nothing of the module runs
    /// afterwards. At process exit the release is harmless.
    ~TakenSlots() {
        const size_t taken = count.load() < kMostSlots ? count.load() : kMostSlots;
        for (size_t i = 0; i < taken; ++i) {
            TlsFree(indices[i].load());
        }
        __gnu_cxx::__freeres();
    }
};

__attribute__((init_priority(101))) TakenSlots takenSlots;

using TlsAllocFunction = DWORD(WINAPI*)();

/// Looks the system function up on every call: a guarded static here would ask for a slot while taking one.
DWORD WINAPI NotedTlsAlloc() {
    const auto systemTlsAlloc = reinterpret_cast<TlsAllocFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "TlsAlloc")));
    const DWORD index = systemTlsAlloc != nullptr ? systemTlsAlloc() : TLS_OUT_OF_INDEXES;
    if (index != TLS_OUT_OF_INDEXES) {
        if (const size_t slot = takenSlots.count.fetch_add(1); slot < kMostSlots) {
            takenSlots.indices[slot].store(index);
        }
    }
    return index;
}

}  // namespace

/// The import entry through which every caller in this module reaches TlsAlloc.
extern "C" {
TlsAllocFunction __imp_TlsAlloc = NotedTlsAlloc;  // NOLINT: the name is the linker's.
}
