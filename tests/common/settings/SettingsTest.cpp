/*
 * Checks how settings and the current mode are kept in the registry of an endpoint: one value per
 * mode, one for the global switches and one for the selected mode. A fixture binds a settings
 * object and a selector to a fresh key; tests then write through them, through second objects,
 * threads or another process, and compare the raw stored bytes. A save reads the stored value,
 * lays the change over it and writes the whole back, so much of the file proves that nothing gets
 * between those steps. Sinks must be told of changes from inside and outside. Init has to succeed
 * before anything can be stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/endpoints/QORAPOEndpointInfo.h"
#include "common/properties/BlobRecords.h"
#include "common/settings/QORAPOGlobalSettings.h"
#include "common/settings/QORAPOModeSelector.h"
#include "common/values/ControlTexts.h"
#include "common/win/Signal.h"
#include "support/IsolatedRegistry.h"

namespace {

using namespace test;

constexpr wchar_t kKey[] = L"Software\\QOR\\APO\\Endpoint";
constexpr wchar_t kMusicValue[] = L"ApoOpMode:Music/Lid";
constexpr wchar_t kSelectorValue[] = L"QorApoCurrOpMode";

// Fills the current controls and the ones loaded from a file alike; a test that needs them to
// differ changes one afterwards.
QORAPOOperatingMode MakeMode(const char* name, const QORVEKValueList& controls) {
    QORAPOOperatingMode mode;
    mode.GetId() = {name, "Lid"};
    mode.GetControls() = mode.GetLoadControls() = controls;
    return mode;
}

// Controls are stored as text whatever their type was, one record each, in the order given.
RawValue Blob(std::initializer_list<std::pair<const char*, const char*>> controls) {
    Bytes blob;
    for (const auto& [name, text] : controls) {
        blob = Join({blob, TextRecord(name, text)});
    }
    return RawValue::Binary(blob);
}

RawValue IdBlob(const char* mode, const char* speaker) {
    return Blob({{"ZIV4-Operating Mode", mode}, {"ZIV4-Speaker Type", speaker}});
}

// Starts from a list with a foreign entry, so each use also checks that a full read removes what
// was in the list before.
std::string ReadAll(QORAPOPublicSettings& settings) {
    QORVEKValueList list = {{"Stale", 0}};
    settings.Read(list, true);
    return ControlTexts(list);
}

class Settings : public testing::Test {
protected:
    // The key has to exist before either Init, which fails without one.
    Settings() {
        endpoint.registryPath = kKey;
        registry.CreateKey(kKey);
        EXPECT_TRUE(settings.Init(endpoint, music));
        EXPECT_TRUE(selector.Init(endpoint, music.GetId()));
    }

    std::optional<RawValue> Stored(const wchar_t* name = kMusicValue) const { return registry.Get(kKey, name); }

    IsolatedRegistry registry;
    QORAPOEndpointInfo endpoint;
    const QORAPOOperatingMode music = MakeMode("Music", {{"B", 2}, {"A", 1}});
    QORAPOPublicSettings settings;
    QORAPOModeSelector selector;
};

// With nothing stored, Read returns false but still fills the list from the mode. A stored C that
// the mode lacks is ignored, and the order stays that of the mode. Passing false reads just the
// controls that the list already names.
TEST_F(Settings, StoredValuesLieOverTheModesOwn) {
    QORVEKValueList list;
    EXPECT_FALSE(settings.Read(list, true));
    EXPECT_EQ(ControlTexts(list), "B=2 A=1");
    EXPECT_TRUE(registry.Values(kKey).empty());

    registry.Set(kKey, kMusicValue, Blob({{"A", "5"}, {"C", "9"}}));
    EXPECT_EQ(ReadAll(settings), "B=2 A=5");
    list = {{"A", 0}};
    EXPECT_TRUE(settings.Read(list, false));
    EXPECT_EQ(ControlTexts(list), "A=5");

    QORAPOPublicSettings later;
    EXPECT_TRUE(later.Init(endpoint, music));
    EXPECT_EQ(ReadAll(later), "B=2 A=5");
}

// Saving one control writes the others of the mode along with it, here B with its own 2. A name
// the mode lacks is refused before anything is stored.
TEST_F(Settings, WriteControlStoresTheWholeModeButNoNewName) {
    EXPECT_FALSE(settings.WriteControl({"C", 3}));
    EXPECT_FALSE(Stored());
    EXPECT_TRUE(settings.WriteControl({"A", -7}));
    EXPECT_EQ(Stored(), Blob({{"B", "2"}, {"A", "-7"}}));
    EXPECT_TRUE(settings.DeleteValue());
    EXPECT_FALSE(Stored());
}

TEST_F(Settings, TwoObjectsForOneModeKeepEachOthersChanges) {
    QORAPOPublicSettings other;
    other.Init(endpoint, music);
    // Write, unlike WriteControl, may store a name that the mode does not have. Such a name is
    // kept by later saves but does not appear when the mode is read.
    EXPECT_TRUE(other.Write({{"A", 10}, {"New", 30}}));
    EXPECT_TRUE(settings.WriteControl({"B", 20}));
    EXPECT_EQ(Stored(), Blob({{"B", "20"}, {"A", "10"}, {"New", "30"}}));
    EXPECT_EQ(ReadAll(settings), "B=20 A=10");

    // This object did not write B itself; a save from its own memory alone would put the 2 back
    // over the 20.
    EXPECT_TRUE(other.Write({{"A", 11}}));
    EXPECT_TRUE(settings.Write({{"New", 31}}));
    EXPECT_EQ(Stored(), Blob({{"B", "20"}, {"A", "11"}, {"New", "31"}}));
}

TEST_F(Settings, TwoThreadsLoseNoWrite) {
    // Each thread has its own object and its own control, and reads it back after each save. If
    // the other thread saved from a state read before, an older number would come back. The
    // jthread joins when the test ends.
    const auto count = [&](const char* name) {
        QORAPOPublicSettings own;
        own.Init(endpoint, music);
        QORVEKValueList list = {{name, 0}};
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(own.WriteControl({name, i}) && own.Read(list, false));
            ASSERT_EQ(list[name].GetInt(), i);
        }
    };
    const std::jthread second(count, "B");
    count("A");
}

/// Starts save_control, which lies beside this program; see there.
UniqueHandle StartSaving(const IsolatedRegistry& registry, const char* control, int count) {
    wchar_t program[MAX_PATH];
    EXPECT_NE(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::wstring commandLine = program;
    // Replaces the name of this program by that of the other, keeping the folder and quoting the
    // path in case it contains spaces. One character of the control's name is passed on.
    commandLine = L'"' + commandLine.substr(0, commandLine.rfind(L'\\') + 1) + L"save_control.exe\" " +
                  registry.RootPath() + L' ' + kKey + L' ' + std::wstring(control, control + 1) + L' ' +
                  std::to_wstring(count);
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    CloseHandle(started.hThread);
    return UniqueHandle(started.hProcess);
}

TEST_F(Settings, TwoProcessesThatSaveIntoOneModeLoseNoWrite) {
    constexpr int kChildSaves = 400;
    // Far more than the saves take, but a lock that is never let go must not hang the test.
    constexpr DWORD kBoundMs = 120000;
    const UniqueHandle child = StartSaving(registry, "B", kChildSaves);
    ASSERT_TRUE(child);

    // This process saves A for as long as the other saves B, and reads back its own value after each save: a save of
    // the other that read before this one wrote would put an older A back.
    QORVEKValueList readBack = {{"A", 0}};
    int saved = 0;
    const ULONGLONG start = GetTickCount64();
    // A wait of 0 ms just asks whether the other process is still running.
    while (WaitForSingleObject(child.Get(), 0) == WAIT_TIMEOUT && GetTickCount64() - start < kBoundMs) {
        ++saved;
        ASSERT_TRUE(settings.WriteControl({"A", saved}));
        ASSERT_TRUE(settings.Read(readBack, false));
        ASSERT_EQ(readBack["A"].GetInt(), saved);
    }
    if (WaitForSingleObject(child.Get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(child.Get(), 1);
        FAIL() << "The other process did not end within " << kBoundMs << " ms";
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeProcess(child.Get(), &exitCode));
    EXPECT_EQ(exitCode, 0u) << "2: a save failed, 3: the other lost a value of its own";
    // At least one save was made while the other process had not yet ended.
    EXPECT_GT(saved, 0);
    // Both final numbers must be there, each writer having kept the last value of the other.
    EXPECT_EQ(Stored(), Blob({{"B", std::to_string(kChildSaves).c_str()}, {"A", std::to_string(saved).c_str()}}));
}

TEST_F(Settings, NoWriteFallsBetweenTheReadAndTheWriteOfAnother) {
    // A sink is told after the stored value was read and before it is replaced: the worst moment for a second writer.
    struct : IQORSettingsSink {
        void OnSettingsChanged(QORAPOPublicSettings*, const QORVEKValue& control) override {
            // Just the change of A is held up, as B may be announced too.
            if (control.name == "A") {
                midway.Raise();
                // While the first save holds its lock, the other cannot finish, so this wait is
                // expected to run out; without a limit the two would wait for each other. If
                // nothing kept the other out, its B would be stored now and then overwritten with
                // the old one.
                written.Wait(100);
            }
        }
        Signal midway;
        Signal written;
    } sink;
    QORAPOPublicSettings other;
    other.Init(endpoint, music);
    std::jthread second([&] {
        EXPECT_TRUE(sink.midway.Wait() && other.WriteControl({"B", 20}));
        sink.written.Raise();
    });
    settings.SetSink(&sink);
    EXPECT_TRUE(settings.WriteControl({"A", 10}));
    second.join();
    // The sink is a local, and the settings object outlives it.
    settings.SetSink(nullptr);
    EXPECT_EQ(Stored(), Blob({{"B", "20"}, {"A", "10"}}));
}

TEST_F(Settings, AnEmptyTextIsRefusedAndBlocksNothing) {
    EXPECT_FALSE(settings.WriteControl({"A", ""}));
    EXPECT_FALSE(Stored());
    // One refused control makes the answer false but does not stop the rest: B is stored, and A
    // keeps the mode's 1.
    EXPECT_FALSE(settings.Write({{"A", ""}, {"B", 3}}));
    EXPECT_EQ(Stored(), Blob({{"B", "3"}, {"A", "1"}}));
    EXPECT_TRUE(settings.WriteControl({"B", 4}));
    EXPECT_EQ(ReadAll(settings), "B=4 A=1");
}

TEST_F(Settings, ADamagedValueIsLeftAloneUntilTheNextSave) {
    // A value of the wrong type counts as absent, so the save writes the mode's own controls. From
    // a blob that breaks off, the whole records before the break are used, here A=5. In the last
    // one A is an empty text, which cannot be stored, so A drops out.
    const std::pair<RawValue, RawValue> beforeAndAfter[] = {
        {RawValue::Text(L"wrong type"), Blob({{"B", "7"}, {"A", "1"}})},
        {RawValue::Binary(Join({TextRecord("A", "5"), RecordHeader(2, 1, 99)})), Blob({{"B", "7"}, {"A", "5"}})},
        {RawValue::Binary(Record("A", 6, {0})), Blob({{"B", "7"}})},
    };
    for (const auto& [before, after] : beforeAndAfter) {
        registry.Set(kKey, kMusicValue, before);
        EXPECT_TRUE(settings.Init(endpoint, music));
        ReadAll(settings);
        // Neither Init nor Read mends the value; that is left to the save.
        EXPECT_EQ(Stored(), before);
        EXPECT_TRUE(settings.WriteControl({"B", 7}));
        EXPECT_EQ(Stored(), after);
    }
}

TEST_F(Settings, DefaultsAreThoseOfTheBoundMode) {
    QORVEKValueList list;
    settings.WriteControl({"A", 5});
    EXPECT_TRUE(settings.ReadDefaults(list, true));
    EXPECT_EQ(ControlTexts(list), "B=2 A=1");
    EXPECT_TRUE(settings.WriteDefaults());
    EXPECT_EQ(Stored(), Blob({{"B", "2"}, {"A", "1"}}));

    // The defaults are the controls as the file gave them, whatever the mode holds now.
    QORAPOOperatingMode movie = MakeMode("Movie", {{"A", 8}});
    movie.GetLoadControls() = {{"A", 3}};
    settings.Init(endpoint, movie);
    // The list still names B, which Movie lacks: the answer is false and B drops out.
    EXPECT_FALSE(settings.ReadDefaults(list, false));
    EXPECT_EQ(ControlTexts(list), "A=3");
    EXPECT_EQ(ReadAll(settings), "A=8");
}

TEST_F(Settings, WithoutAWritableKeyNothingIsStoredAnywhere) {
    registry.CreateKey(L"ReadOnly");
    registry.MakeReadOnly(L"ReadOnly");
    // A key that does not exist, an empty path and a key that cannot be written. Both objects were
    // bound to a good key before, so a failed Init must also undo that binding; otherwise the
    // writes would land in the old key, which is checked at the end.
    for (const wchar_t* path : {L"Missing", L"", L"ReadOnly"}) {
        endpoint.registryPath = path;
        EXPECT_FALSE(settings.Init(endpoint, music));
        EXPECT_FALSE(settings.WriteControl({"A", 5}));
        EXPECT_FALSE(settings.WriteDefaults());
        EXPECT_FALSE(settings.DeleteValue());
        EXPECT_EQ(ReadAll(settings), "");
        EXPECT_FALSE(selector.Init(endpoint, music.GetId()));
        EXPECT_FALSE(selector.Write({"Movie", "Jack"}));
    }
    EXPECT_TRUE(registry.Values(kKey).empty());
    EXPECT_FALSE(registry.HasKey(L"Missing"));
}

TEST_F(Settings, TheSinkHearsOwnAndForeignChanges) {
    struct : IQORSettingsSink {
        void OnSettingsChanged(QORAPOPublicSettings*, const QORVEKValue& control) override {
            // Set before the signal is raised, so a test that waited for the signal finds the text
            // in place.
            heard = ControlTexts({control});
            called.Raise();
        }
        std::string heard;
        Signal called;
    } sink;
    EXPECT_TRUE(settings.SetSink(&sink));
    settings.WriteControl({"A", 5});
    // Waiting 0 ms suffices because an own change is announced before WriteControl returns.
    // Foreign changes below arrive later and need a real wait.
    EXPECT_TRUE(sink.called.Wait(0) && sink.heard == "A=5");
    // Changes the value twice, since watching must go on after the first change was reported.
    for (const std::string text : {"6", "7"}) {
        registry.Set(kKey, kMusicValue, Blob({{"Unknown", "1"}, {"B", text.c_str()}}));
        EXPECT_TRUE(sink.called.Wait() && sink.heard == "B=" + text);
    }
    // The watcher takes no name that the mode lacks.
    EXPECT_EQ(ReadAll(settings), "B=7 A=5");
    EXPECT_TRUE(settings.SetSink(nullptr));
    settings.WriteControl({"A", 6});
    EXPECT_FALSE(sink.called.Wait(0));
}

TEST_F(Settings, GlobalSwitchesComeFromTheRegistryElseTheFileElseTheDefaults) {
    QORAPOGlobalSettings first;
    // Global settings belong to no mode, so binding them to one is refused.
    EXPECT_FALSE(first.Init(endpoint, music));
    EXPECT_TRUE(first.InitGlobal(endpoint, nullptr));
    EXPECT_EQ(ReadAll(first), "ZIV4-Auto Content Mode Enable=0 ZIV4-Process Enable=1");

    QORAPOConfigurationFile file;
    file.LoadFromText(R"(<vyr_configuration><properties>
        <control name="ZIV4-Process Enable">Disabled</control> <control name="ZIV4-Auto Content Mode Enable">On</control>
        </properties></vyr_configuration>)",
                      0, 0);
    QORAPOGlobalSettings second;
    second.InitGlobal(endpoint, &file);
    // The file's words become numbers, Disabled 0 and On 1, and the order is that of the defaults,
    // not of the file.
    EXPECT_EQ(ReadAll(second), "ZIV4-Auto Content Mode Enable=1 ZIV4-Process Enable=0");

    EXPECT_TRUE(second.Write({{"ZIV4-Process Enable", 0}, {"Extra", 3}}));
    // This object was set up before the other wrote, yet its save keeps the other's switch and
    // Extra.
    EXPECT_TRUE(first.WriteControl({"ZIV4-Auto Content Mode Enable", 0}));
    EXPECT_EQ(Stored(L"QorApoGlobal"),
              Blob({{"ZIV4-Auto Content Mode Enable", "0"}, {"ZIV4-Process Enable", "0"}, {"Extra", "3"}}));
    first.InitGlobal(endpoint, nullptr);
    // Unlike the settings of a mode, the global ones take in a stored name that is not among the
    // defaults.
    EXPECT_EQ(ReadAll(first), "ZIV4-Auto Content Mode Enable=0 ZIV4-Process Enable=0 Extra=3");
}

TEST_F(Settings, TheSelectorGivesTheDefaultUntilAModeIsStored) {
    QORAPOOperatingModeId id;
    // False means that no usable mode is stored; the id is filled with the default all the same.
    EXPECT_FALSE(selector.Read(id));
    EXPECT_EQ(id.MakeKey(), kMusicValue);

    QORAPOModeSelector other;
    other.Init(endpoint, music.GetId());
    // Written by another object, and the first one must find it without a new Init.
    EXPECT_TRUE(other.Write({"Movie", "Jack"}));
    EXPECT_FALSE(other.Write({"", "Lid"}));
    EXPECT_EQ(Stored(kSelectorValue), IdBlob("Movie", "Jack"));
    EXPECT_TRUE(selector.Read(id));
    EXPECT_EQ(id.MakeKey(), L"ApoOpMode:Movie/Jack");

    registry.Set(kKey, kSelectorValue, IdBlob("Movie", "ZIV4-Disabled"));
    // A stored speaker type of ZIV4-Disabled makes Read answer false.
    EXPECT_FALSE(selector.Read(id));

    // What the selector read when it started stays once the value is gone.
    EXPECT_TRUE(other.Init(endpoint, music.GetId()));
    EXPECT_TRUE(other.DeleteValue());
    EXPECT_FALSE(other.Read(id));
    EXPECT_EQ(id.MakeKey(), L"ApoOpMode:Movie/ZIV4-Disabled");
    registry.Set(kKey, kSelectorValue, IdBlob("Movie", "ZIV4-Disabled"));
    EXPECT_TRUE(selector.DeleteValue());
    EXPECT_FALSE(Stored(kSelectorValue));
}

TEST_F(Settings, TheSelectorsNextWriteMendsADamagedValue) {
    // Four kinds of damage: a wrong type gives the default; a blob cut after the mode leaves the
    // speaker type disabled; a name in the wrong case is not recognized, so the mode is undefined;
    // and of repeated names the last one counts.
    const std::pair<RawValue, const wchar_t*> storedAndRead[] = {
        {RawValue::Text(L"wrong type"), kMusicValue},
        {RawValue::Binary(Join({TextRecord("ZIV4-Operating Mode", "Old"), {1, 2}})), L"ApoOpMode:Old/ZIV4-Disabled"},
        {Blob({{"ziv4-operating mode", "Old"}, {"ZIV4-Speaker Type", "Lid"}}), L"ApoOpMode:ZIV4-Undefined/Lid"},
        {RawValue::Binary(Join({IdBlob("Old", "Lid").data, IdBlob("Older", "Lid").data})), L"ApoOpMode:Older/Lid"},
    };
    for (const auto& [stored, key] : storedAndRead) {
        registry.Set(kKey, kSelectorValue, stored);
        selector.Init(endpoint, music.GetId());
        QORAPOOperatingModeId id;
        selector.Read(id);
        EXPECT_EQ(id.MakeKey(), key);
        EXPECT_EQ(Stored(kSelectorValue), stored);
        EXPECT_TRUE(selector.Write({"Movie", "Jack"}));
        // The write replaces the whole value, so no remains of the damaged one are carried over.
        EXPECT_EQ(Stored(kSelectorValue), IdBlob("Movie", "Jack")) << key;
    }
}

TEST_F(Settings, TheSelectorsSinkFollowsItToAnotherEndpoint) {
    struct : IQORModeSelectorSink {
        void OnModeChanged() override { called.Raise(); }
        Signal called;
    } sink;
    EXPECT_TRUE(selector.SetSink(&sink));
    registry.Set(kKey, kSelectorValue, IdBlob("Movie", "Lid"));
    EXPECT_TRUE(sink.called.Wait());

    endpoint.registryPath = L"Second";
    registry.CreateKey(L"Second");
    EXPECT_TRUE(selector.Init(endpoint, music.GetId()));
    // Takes up a signal that Init may have raised, so that the next wait answers to the change
    // made after it.
    sink.called.Wait(0);
    registry.Set(L"Second", kSelectorValue, IdBlob("Voice", "Lid"));
    EXPECT_TRUE(sink.called.Wait());
    // The sink goes out of scope before the selector does.
    EXPECT_TRUE(selector.SetSink(nullptr));
}

}  // namespace
