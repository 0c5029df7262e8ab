// Control values through the engine wrapper, with the files and the stored tunings that text controls load.
#include <cmath>

#include "OrvixLibraries/qor-orvix-util/host_fixture.h"
#include "fuzz/TuningDraft.h"
#include "qor-orvix-util/controls/RateFamily.h"
#include "qor-orvix-util/platform/HostPlatform.h"
#include "support/TemporaryFolder.h"

namespace {

using namespace test;

constexpr size_t kCrosstalkFileHeader = 768;

/// Stands for the library's folder and the registry.
struct Machine {
    std::optional<TemporaryFolder> folder;
    std::optional<OrvixTuningBlob> storedTuning;
};
Machine* machine = nullptr;

std::span<const QORTechControlDesc> Controls() {
    static QORTech_Orvix wrapper(nullptr, nullptr);
    QORTechControlDesc* controls = nullptr;
    const uint32_t count = wrapper.GetControls(&controls);
    return {controls, count};
}

template <typename Record>
std::string AsText(const Record& record) {
    return {reinterpret_cast<const char*>(&record), sizeof(record)};
}

class Session {
public:
    Session() { draft.tuning = RichTuning(); }

    void SetFormat(Arguments& arguments) {
        const uint32_t channels = arguments.Word();
        host.wrapper.SetFormat(channels, arguments.Word());
    }

    /// A number reads back as it was set, or it was ignored.
    void SetNumber(Arguments& arguments) {
        const std::string name = arguments.Text();
        const uint32_t value = arguments.Word();
        uint32_t before = 0;
        uint32_t after = 0;
        host.wrapper.GetControlValue(name.c_str(), &before);
        host.wrapper.SetControlValue(name.c_str(), value);
        host.wrapper.GetControlValue(name.c_str(), &after);
        EXPECT_TRUE(after == value || after == before) << name << " reads " << after;
    }

    void SetText(Arguments& arguments) {
        const std::string name = arguments.Text();
        const std::string text = arguments.Text();
        const char* readBack = nullptr;
        if (host.wrapper.SetControlEnum(name.c_str(), text.c_str()) &&
            host.wrapper.GetControlEnum(name.c_str(), &readBack)) {
            EXPECT_STREQ(readBack, text.c_str());
        }
    }

    void Reset(Arguments& /*arguments*/) { host.wrapper.ResetControls(); }
    void SetCapx(Arguments& arguments) { host.wrapper.SetCapxStatus(arguments.Word() != 0); }
    void Poke(Arguments& arguments) { arguments.Poke(std::as_writable_bytes(std::span(&draft, 1))); }

    /// Puts the draft into the registry, and into a file of each kind, cut to a length.
    void Install(Arguments& arguments) {
        const size_t length = arguments.Word();
        const OrvixStageBlocks& blocks = draft.tuning.blocks;
        const TemporaryFolder& folder = machine->folder.emplace();
        machine->storedTuning = draft;
        folder.Write("tuning", AsText(draft).substr(0, length));
        folder.Write("gpeq", AsText(blocks.aeq).substr(0, length));
        folder.Write("ctc", (std::string(kCrosstalkFileHeader, 0) + AsText(blocks.ambiDevice)).substr(0, length));
    }

    void Import(Arguments& arguments) {
        std::vector<uint8_t> bytes = BytesOf(draft);
        bytes.resize(arguments.UpTo(2 * sizeof(draft)));
        const bool accepted = host.wrapper.ImportTuning({bytes.begin(), bytes.end()});
        EXPECT_TRUE(!accepted || bytes.size() >= sizeof(draft));
    }

    void Export(Arguments& /*arguments*/) { draft = host.Blob(); }

    void Process(Arguments& arguments) {
        std::vector<Signal> channels(kOrvixMaxChannels, ReadSignal(arguments));
        QORChannelBuffer list[kOrvixMaxChannels];
        for (uint32_t k = 0; k < kOrvixMaxChannels; ++k) {
            list[k] = {channels[k].data(), k, &list[(k + 1) % kOrvixMaxChannels]};
        }
        if (host.wrapper.Process(list, list, channels[0].size())) {
            EXPECT_TRUE(std::isfinite(Peak(channels[0])) && std::isfinite(Peak(channels[1])));
        }
    }

    /// What the controller exports, an audio processing object must be able to import.
    void CheckRoundTrip() {
        OrvixTuningBlob exported = host.Blob();
        const bool held = exported.fader.holdState != 0;
        exported.fader = {};  // Saved in mid-fade, it holds a phase that is no mode.
        Host other;
        EXPECT_TRUE(other.wrapper.ImportTuning(BytesOf(exported)));
        OrvixTuningBlob again = other.Blob();
        again.tuning.settings.geq = exported.tuning.settings.geq;  // Each wrapper exports its own tone controls.
        if (held) {
            // A held instance records the 10-band EQ that its export asks for, and reports the band type that its chain
            // still has. The other wrapper is not held, so its export has the 10 bands.
            again.tuning.settings.geqBandType = exported.tuning.settings.geqBandType;
        }
        EXPECT_TRUE(BytesOf(again.tuning) == BytesOf(exported.tuning));
    }

private:
    Host host;
    OrvixTuningBlob draft{};
};

std::string InventFormat(Dice& dice) {
    return Fields(dice.Pick<int64_t>({2, 6, 8, dice.Around(2, 8)}), dice.Pick(kOrvixHostSampleRates));
}

std::string InventNumber(Dice& dice) {
    const QORTechControlDesc control = dice.Pick(Controls());
    return Fields(control.name,
                  dice.OneIn(8) ? dice.HostileWord() : std::to_string(dice.Around(control.min, control.max)));
}

std::string InventText(Dice& dice) {
    QORTechControlDesc control{};
    do {
        control = dice.Pick(Controls());
    } while (control.scaleType != QORControlScale::kString && control.scaleType != QORControlScale::kEnum);
    if (control.scaleType == QORControlScale::kEnum) {
        return Fields(control.name, control.valueNames[dice.Below(control.count)]);
    }
    std::string hearingTest;
    for (size_t count = dice.Around(1, kOrvixHearingTestPoints); count > 0; --count) {
        hearingTest += (dice.OneIn(8) ? dice.HostileWord() : std::to_string(dice.Around(-900, 0))) + ';';
    }
    return Fields(control.name, dice.Pick<std::string>({"tuning", "gpeq", "ctc", hearingTest}));
}

std::string InventPoke(Dice& dice) {
    constexpr size_t kTuningOffset = offsetof(OrvixTuningBlob, tuning);
    const size_t faderWord = dice.Below(kTuningOffset / sizeof(uint32_t));
    return dice.OneIn(8) ? Fields(faderWord * sizeof(uint32_t), sizeof(uint32_t), dice.Below(5))
                         : InventTuningPoke(dice, kTuningOffset);
}

std::string InventLength(Dice& dice) {
    return Fields(dice.OneIn(4) ? dice.Below(sizeof(OrvixTuningBlob)) : sizeof(OrvixTuningBlob));
}

constexpr Command<Session> kCommands[] = {
    {"format", &Session::SetFormat, 2, InventFormat},
    {"number", &Session::SetNumber, 30, InventNumber},
    {"text", &Session::SetText, 10, InventText},
    {"reset", &Session::Reset, 1, nullptr},
    {"capx", &Session::SetCapx, 1, [](Dice& dice) { return Fields(dice.Below(2)); }},
    {"poke", &Session::Poke, 8, InventPoke},
    {"install", &Session::Install, 2, InventLength},
    {"import", &Session::Import, 2, InventLength},
    {"export", &Session::Export, 1, nullptr},
    {"process", &Session::Process, 3, InventSignal},
};

}  // namespace

// These take the place of the native build's empty platform, which the linker then leaves out.

std::optional<OrvixTuningBlob> ReadStoredHeadphoneTuning(const wchar_t* /*valueName*/) {
    return machine->storedTuning;
}

std::wstring LibraryFolder() {
    return machine->folder ? (machine->folder->Path() / "").wstring() : std::wstring();
}

void SendToDebugger(const char* /*text*/) {}
void SendToDebugger(const wchar_t* /*text*/) {}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, uint32_t seed) {
    return MutateScript(kCommands, data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Machine fresh;
    machine = &fresh;
    Session session;
    RunScript(kCommands, session, data, size);
    session.CheckRoundTrip();
    return 0;
}
