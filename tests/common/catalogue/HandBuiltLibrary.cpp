// A processing library as Microsoft's compiler would lay it out. It includes none of our headers: its table of
// operations and its records are built by hand, so that they check our declarations instead of repeating them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#define EXPORT extern "C" __declspec(dllexport)

namespace {

struct Record {
    const char* name;
    int32_t minMaxValueAndPadding[4];
    uint32_t countAndPadding[2];
    const char* const* valueNames;
    uint32_t scaleType;
    float scale;
};

constexpr const char* kWidths[] = {"Narrow", "Wide"};
constexpr Record kPlainRecords[] = {
    {"volume", {-600, 120, 7, 7}, {0, 7}, nullptr, 4, 10.0f},
    {"Width", {0, 1, 7, 7}, {2, 7}, kWidths, 1, 1.0f},
    {"Bypass Enable", {0, 1, 7, 7}, {3, 7}, nullptr, 0, 1.0f},
};
constexpr Record kExtendedRecords[] = {
    {"Level", {0, 100, 7, 7}, {0, 7}, nullptr, 2, 55.0f},
    {"gain", {-12, 12, 7, 7}, {0, 7}, nullptr, 3, 55.0f},
};

struct Process;
using Operation = intptr_t (*)(Process* self, const Record** out);
struct Process {
    const Operation* table;
    std::string name;
};

std::string calls;

template <size_t Slot>
intptr_t Operate(Process* self, const Record** out) {
    calls += std::to_string(Slot) + ' ';
    if (Slot == 7 && self->name == "Failing") {
        return -1;  // An error code, not a count: the plain list is not asked for.
    }
    if (Slot == 6 && (self->name == "Plain" || self->name == "Failing")) {
        *out = kPlainRecords;
        return std::size(kPlainRecords);
    }
    if (Slot == 7 && self->name == "Extended") {
        *out = kExtendedRecords;
        return std::size(kExtendedRecords);
    }
    // A count without an array.
    return Slot == 6 && self->name == "Hollow" ? 5 : 0;
}

template <size_t... Slots>
constexpr std::array<Operation, sizeof...(Slots)> MakeTable(std::index_sequence<Slots...>) {
    return {Operate<Slots>...};
}
constexpr auto kTable = MakeTable(std::make_index_sequence<24>());

/// What a refused creation leaves in the out pointer.
Process refused{kTable.data(), "Broken"};

}  // namespace

/// What was called so far: exports by name, operations by slot.
EXPORT const char* GetCalls() {
    return calls.c_str();
}

#ifndef WITHOUT_ENUM
EXPORT void QORTechEnumProcesses(void (*callback)(const char*, void*), void* context) {
    for (const char* name : {"Plain", "Broken", "Extended", "Hollow", "Failing"}) {
        callback(name, context);
    }
}
#endif

EXPORT uint32_t QORTechCreateProcess(const char* name, Process** out, const char* location) {
    calls += std::string("create:") + name + '@' + location + ' ';
    if (std::string_view(name) == "Broken") {
        *out = &refused;
        return 0xFF00;  // Only the low byte counts, whatever the out pointer holds.
    }
    *out = new Process{kTable.data(), name};
    return 1;
}

#ifndef WITHOUT_DESTROY
EXPORT void QORTechDestroyProcess(Process* process) {
    calls += "destroy ";
    if (process != &refused) {
        delete process;
    }
}
#endif
