// The built DLL through COM, on a simulated machine without APO property stores or a DSP.
#include <memory>

#include "cases.h"
#include "common/values/TextConversions.h"
#include "engine/orvix.h"
#include "harness.h"
#include "qor-orvix-util/QORTech_Orvix.h"
#include "qor-orvix-util/controls/ControlCatalogue.h"
#include "support/client/ConfigurationText.h"
#include "support/client/InstalledLibrary.h"
#include "support/machine/AudioMachine.h"

namespace bench {
namespace {

using namespace test;

// The factor between the large and the small side of the scaling cases: 16 endpoints against 2, or
// eight copies of the controls against one.
constexpr int kScale = 8;
// Work that grows in step with the input gives a ratio of 8, so 9 leaves a little room. Quadratic
// work would tend towards 64 and miss.
constexpr double kScaleTarget = 9;
constexpr wchar_t kBand[] = L"EFX:Orvix-GEQ Band2 Gain";

/// Every number and list of the catalogue at its default, `copies` times. All reach the endpoint effect's engines.
ModeText FullMode(const std::wstring& name, int copies = 1) {
    ModeText mode{name, L"ZIV4-Internal Speakers"};
    QORTech_Orvix defaults(nullptr, nullptr);
    // With eight copies the prefixes are EFX: and then 1-EFX: to 7-EFX:, so two copies of a
    // control never share a name.
    for (int copy = 0; copy < copies; ++copy) {
        const std::wstring prefix = copy == 0 ? L"EFX:" : std::to_wstring(copy) + L"-EFX:";
        for (const QORTechControlDef& row : OrvixControlCatalogue()) {
            uint32_t value = 0;
            // Text controls are left out, and so are those for which GetControlValue answers
            // false.
            if (row.type != kControlText && defaults.GetControlValue(row.engineName.CStr(), &value)) {
                // Numbers go out as signed decimals: a stored 0xFFFFFFE2 becomes -30, not
                // 4294967266. For a control with named values the number is an index into
                // valueNames, and the name is written instead.
                mode.controls.push_back({prefix + NarrowToWide(row.engineName.Str()),
                                         row.valueNames.empty()
                                             ? std::to_wstring(static_cast<int32_t>(value))
                                             : NarrowToWide(row.valueNames[value].engineName.Str())});
            }
        }
    }
    return mode.With({{L"EFX:Orvix-GEQ Enable", L"1"}});
}

struct Installation {
    explicit Installation(const std::vector<ModeText>& modes)
        : speakers(machine.AddProductEndpoint(ConfigurationText(modes))) {}

    // The order of the members matters: speakers is initialised from machine, so machine has to be
    // declared before it. Destruction runs backwards, so the library goes before the machine.
    AudioMachine machine;
    InstalledLibrary library;
    SimulatedEndpoint& speakers;
};

/// A registry value, its key already open, and what two settings of a control leave in it.
struct ChangingValue {
    UniqueKey key;
    std::wstring name;
    // Indexed by the state that was passed to enter, 0 or 1. The type stands beside the bytes, so
    // that Write puts back both.
    std::array<RawValue, 2> states;

    void Read() const {
        // The bytes are dropped, as only the cost of reading them counts. A value above 64 KiB
        // makes the query fail, and Require throws.
        std::array<uint8_t, 65536> bytes;
        DWORD size = bytes.size();
        Require(RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, bytes.data(), &size) == ERROR_SUCCESS,
                "a value is read");
    }

    void Write(size_t state) const {
        const auto& [type, data] = states[state];
        Require(RegSetValueExW(key.Get(), name.c_str(), 0, type, data.data(), data.size()) == ERROR_SUCCESS,
                "a value is written");
    }
};

/// Every value in and below the endpoint's settings key that differs between two states. Those of the key come first.
template <typename Enter>
std::vector<ChangingValue> ChangingValues(const Installation& installation, Enter enter) {
    const IsolatedRegistry& registry = installation.machine.registry;
    std::vector paths = {installation.speakers.SettingsKey()};
    for (const std::wstring& subkey : registry.Subkeys(paths.front())) {
        paths.push_back(paths.front() + L'\\' + subkey);
    }
    std::vector<ChangingValue> changing;
    for (const std::wstring& path : paths) {
        // Each path gets its own pair of calls, so enter must bear repeating. Whatever it switches
        // is left in state 1 at the end.
        enter(0);
        auto before = registry.Values(path);
        enter(1);
        for (const auto& [name, value] : registry.Values(path)) {
            // A name that is missing in state 0 is compared with an empty RawValue, which
            // before[name] adds and which then becomes states[0].
            if (value != before[name]) {
                changing.push_back({registry.CreateKey(path), name, {before[name], value}});
            }
        }
    }
    return changing;
}

// Walks the address space from 0, region by region, until VirtualQuery answers 0 beyond the last
// one. Only committed private pages count, so mapped files and loaded modules stay out of the sum.
double CommittedBytes() {
    double bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) != 0; at += region.RegionSize) {
        bytes += region.State == MEM_COMMIT && region.Type == MEM_PRIVATE ? region.RegionSize : 0;
    }
    return bytes;
}

// The yardstick for a new endpoint object. make_unique zeroes each block, and the array holds all
// six until the end, so no block can reuse the memory of another.
void AllocateAndZeroSixEngines() {
    std::array<std::unique_ptr<std::byte[]>, 6> engines;
    for (auto& engine : engines) {
        engine = std::make_unique<std::byte[]>(orvixGetSize());
        asm volatile("" : : "r"(engine.get()) : "memory");  // Or the compiler drops memory that nobody reads.
    }
}

/// A process sees one machine at a time, so each round builds its own.
Nanoseconds TimeListing(int endpointCount) {
    const ModeText music = FullMode(L"ZIV4-Music");
    // Building the machine stays outside the timed lambda. The constructor adds the first
    // endpoint, so the loop below adds endpointCount - 1 more.
    Installation installation({music});
    for (int added = 1; added < endpointCount; ++added) {
        installation.machine.AddProductEndpoint(ConfigurationText({music}));
    }
    const auto list = [&] {
        // A new enumerator for each run, so that each of the three timings starts at the first
        // endpoint.
        const ComPtr<IQOREndpointEnumerator> endpoints = installation.library.Endpoints();
        int listed = 0;
        for (ComPtr<IQOREndpointInfo> endpoint; Must(endpoints->Next(endpoint.ReleaseAndGetAddressOf()));) {
            ++listed;
        }
        Require(listed == endpointCount, "every endpoint is listed");
    };
    return std::min({Time(list), Time(list), Time(list)});
}

}  // namespace

void RunPutValueCase() {
    const ModeText music = FullMode(L"ZIV4-Music");
    const Installation installation({music});
    const Control band = FindControl(Select(installation.library.OpenEndpoint(), music.Key()), kBand);
    const auto put = [&](size_t state) { Must(band->put_Value(state == 0 ? 30 : -30)); };

    const std::vector<ChangingValue> values = ChangingValues(installation, put);
    Require(values.size() == 4 && values.front().name == music.Key(),
            "put_Value changes the mode's value, two blobs and the UI state");
    // The reference does the registry work alone: one read of the mode's value, then a write of
    // each of the four values through keys that are already open.
    const auto putBare = [&](size_t state) {
        values.front().Read();
        for (const ChangingValue& value : values) {
            value.Write(state);
        }
    };

    // Every call changes the value, and each side leaves the registry as it found it.
    const auto thereAndBack = [](const auto& enter) {
        // Holds put or putBare by reference, so both must outlive the timing. ChangingValues has
        // left state 1 behind, so even the first call with 0 is a change.
        return [&enter] {
            enter(0);
            enter(1);
        };
    };
    const Times times = Compare({.count = 500, .calls = 2}, thereAndBack(put), thereAndBack(putBare));
    Require(ChangingValues(installation, put).back().states == values.back().states, "put_Value stores the same again");
    // One timed call makes two changes, hence Per(2): 12 us for the pair would be printed as 6.0
    // us.
    PrintRow("put_Value on the current mode of " + std::to_string(music.controls.size()) + " controls", times.Per(2),
             1.5);
}

void RunNewEndpointCase() {
    const Installation installation({FullMode(L"ZIV4-Music")});
    const ComPtr<IQOREndpointEnumerator> endpoints = installation.library.Endpoints();
    const auto open = [&] {
        // There is one endpoint, so without Reset the second call would find the enumerator at its
        // end. When open is timed, its result is dropped at once, so the release counts too.
        Must(endpoints->Reset());
        return NextEndpoint(endpoints);
    };
    PrintRow("A new endpoint object", Compare({.count = 40, .calls = 1}, open, AllocateAndZeroSixEngines), 1.5);

    // Taken after the timing, so that memory which the first objects allocate once is already in
    // it. The array keeps four objects alive during the second measurement: a growth of 60 MB
    // would give 15 MB for each, against the 20 MB allowed.
    const double before = CommittedBytes();
    const std::array objects = {open(), open(), open(), open()};
    Require(Get(objects.back(), &IQOREndpointInfo::get_ConfigFile) == installation.speakers.configurationFile,
            "the object is the endpoint's");
    PrintMemoryRow("A new endpoint object, committed memory", (CommittedBytes() - before) / objects.size(), 20e6);
}

void RunListingCase() {
    constexpr int kFewEndpoints = 2;
    Times best;
    for (int round = 0; round < 4; ++round) {
        // Compare would time the building of the machines as well, so the rounds alternate by hand
        // here. The row's text spells out 16 and 2 and has to follow kScale and kFewEndpoints.
        best.ours = std::min(best.ours, TimeListing(kScale * kFewEndpoints));
        best.reference = std::min(best.reference, TimeListing(kFewEndpoints));
    }
    PrintRow("Listing 16 endpoints against 2", best, kScaleTarget);
}

void RunPutOpModeCase() {
    const ModeText small = FullMode(L"ZIV4-Music");
    const ModeText large = FullMode(L"ZIV4-Movie", kScale);
    const Installation installation({small, large});
    const Endpoint endpoint = installation.library.OpenEndpoint();
    const auto selecting = [&](const ModeText& text) {
        const Mode mode = FindMode(endpoint, text.Key());
        Must(SetValue(mode, kBand, 30));  // So that the mode has stored values to read.
        // Keeps its own reference to the mode but only borrows endpoint, which lives until the end
        // of the case.
        return [&endpoint, mode] { Must(endpoint->put_OpMode(mode.Get())); };
    };
    // With one call in each round the two sides alternate, so put_OpMode really changes the mode
    // each time; a second call in a row would select the current one again. The small side goes
    // last, which the check below relies on.
    const Times times = Compare({.count = 100, .calls = 1}, selecting(large), selecting(small));
    Require(NameOf(CurrentMode(endpoint)) == small.Key(), "the mode selected last is current");
    PrintRow("put_OpMode with " + std::to_string(large.controls.size()) + " controls against " +
                 std::to_string(small.controls.size()),
             times, kScaleTarget);
}

}  // namespace bench
