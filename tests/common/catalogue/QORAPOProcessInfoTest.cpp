/*
 * Runs the process catalogue and its library loader against hand-built DLLs that are copied into a
 * temporary folder under the name the loader looks for. The DLL logs its creations, destructions
 * and slot calls, and the tests compare that log or the resulting catalogue with fixed
 * expectations. The log lives inside the DLL, so a test that reads it pins the module before
 * anything else loads it. The module path is static state shared by all tests, which is why the
 * fixture clears it at the end of each one.
 */
#include "common/catalogue/QORAPOProcessInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/catalogue/QORAPOProcessLibrary.h"
#include "common/win/LoadedModule.h"
#include "common/win/ModuleFolders.h"
#include "support/TemporaryFolder.h"

namespace {

using Names = std::vector<std::string>;

class ProcessingLibrary : public testing::Test {
protected:
    ~ProcessingLibrary() override { QORAPOProcessLibrary::SetModulePath({}); }

    void Install(const wchar_t* build, const wchar_t* name = L"qortech64.dll") {
        std::filesystem::copy_file(GetModuleFolder(kModuleApo) + build, files.Path() / name);
    }

    /// Keeps the library loaded, and with it its record of calls.
    void Pin() { pinned.Reset(LoadLibraryW((folder + L"qortech64.dll").c_str())); }

    // Needs Pin first, because the export is called as soon as it is looked up. The detour through
    // void (*)() is the usual way to cast between unrelated function types without a compiler
    // warning.
    std::string Calls() const {
        const auto function = reinterpret_cast<void (*)()>(GetProcAddress(pinned.Get(), "GetCalls"));
        return reinterpret_cast<const char* (*)()>(function)();
    }

    // The order of these members matters: folder is initialised from files, and destruction runs
    // in reverse, so the pinned module goes before the folder that holds its DLL.
    test::TemporaryFolder files;
    const std::wstring folder = files.Path().wstring() + L'\\';
    UniqueModule pinned;
};

TEST_F(ProcessingLibrary, EveryOperationLandsInItsSlot) {
    Install(L"hand_built_library.dll");
    Pin();
    QORAPOProcessLibrary::SetModulePath(folder);
    QORAPOProcessLibrary library;
    // Probe is none of the names the DLL treats specially, so no slot writes through its out
    // argument and the null pointers below are never followed.
    ASSERT_TRUE(library.CreateProcess("Probe", "EFX", false));

    IQORDSP& process = *library.GetProcess();
    std::vector<uint8_t> tuning;
    // In this DLL slot 0 only logs its number, so the object can still be used afterwards.
    process.Destroy(0);
    process.GetName();
    process.GetLibraryVersion();
    process.GetTechVersion();
    process.GetMaxFrameCount();
    process.GetTechInfoValue11();
    process.GetControls(nullptr);
    process.GetControlsEx(nullptr);
    process.SetControlValue("", 0);
    process.SetControlEnum("", "");
    process.Extension10();
    process.GetControlValue("", nullptr);
    process.GetControlEnum("", nullptr);
    process.Extension13(nullptr);
    process.Extension14(false);
    process.SetCapxStatus(false);
    process.Extension16();
    process.Extension17();
    process.Extension18();
    process.SetFormat(2, 48000);
    process.Process(nullptr, nullptr, 0);
    process.ExportTuning(tuning);
    process.ImportTuning(tuning);
    process.ResetControls();

    // The library object is still alive here, so the log does not yet end with a destroy.
    EXPECT_EQ(Calls(), "create:Probe@EFX 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 ");
}

TEST_F(ProcessingLibrary, OneProcessLivesAtATimeAndTheExtendedListComesFirst) {
    Install(L"hand_built_library.dll");
    Pin();
    const QORAPOProcessInfo info(folder.c_str());

    EXPECT_EQ(info.GetProcessNames(), (Names{"Plain", "Broken", "Extended", "Hollow", "Failing"}));
    // Slot 7, the extended list, is asked first, and slot 6 only when 7 answers 0. Failing answers
    // -1, so slot 6 is skipped. Broken returns 0xFF00, whose low byte is 0: it counts as refused
    // and is neither queried nor destroyed.
    EXPECT_EQ(Calls(),
              "create:Plain@SFX 7 6 destroy create:Broken@SFX create:Extended@SFX 7 destroy "
              "create:Hollow@SFX 7 6 destroy create:Failing@SFX 7 destroy ");
}

TEST_F(ProcessingLibrary, CatalogueOutlivesTheLibraryAndIsSearchedByShortName) {
    Install(L"hand_built_library.dll");
    const QORAPOProcessInfo info(folder.c_str());
    // Nothing is pinned in this test, so the module is gone once the constructor is done; the
    // names read below cannot point into it.
    EXPECT_EQ(GetModuleHandleW(L"qortech64.dll"), nullptr);

    // The search ignores case and a prefix such as SFX:. The records give gain and Level a scale
    // of 55, yet the divisors are 1 and 100, set by the scale type; only the custom scale of
    // volume keeps its own 10.
    const std::pair<const char*, QORVEKControlInfo> cases[] = {
        {"SFX:bypass enable", {"Bypass Enable", 0, 1, QORControlScale::kNone, 1.0f}},
        {"GAIN", {"gain", -12, 12, QORControlScale::kDb, 1.0f}},
        {"EFX:Level", {"Level", 0, 100, QORControlScale::kBy100, 100.0f}},
        {"MFX:Volume", {"volume", -600, 120, QORControlScale::kCustom, 10.0f}},
        {"Width", {"Width", 0, 1, QORControlScale::kEnum, 1.0f, {Names{"Narrow", "Wide"}}}},
    };
    const auto fields = [](const QORVEKControlInfo& c) {
        return std::tie(c.name, c.min, c.max, c.scale, c.divisor, c.valueNames.names);
    };
    Names sorted;
    for (const QORVEKControlInfo& control : info.GetCatalogue()) {
        sorted.push_back(control.name);
    }
    // Sorted without regard to case: by byte value, gain and volume would come after Width.
    EXPECT_EQ(sorted, (Names{"Bypass Enable", "gain", "Level", "volume", "Width"}));
    QORVEKControlInfo found;
    for (const auto& [name, expected] : cases) {
        EXPECT_TRUE(info.FindControl({name, 0}, found)) << name;
        EXPECT_EQ(fields(found), fields(expected));
    }
    // Part of a name does not match, nor does a prefix with nothing behind it. A failed search
    // leaves the output alone, so it still holds Width from the last hit.
    for (const char* absent : {"Bypass", "SFX:", "Zoom"}) {
        EXPECT_FALSE(info.FindControl({absent, 0}, found)) << absent;
        EXPECT_EQ(found.name, "Width");
    }
}

TEST_F(ProcessingLibrary, MissingOrIncompleteLibraryGivesAnEmptyCatalogue) {
    const auto expectEmpty = [&](size_t processCount) {
        const QORAPOProcessInfo info(folder.c_str());
        EXPECT_EQ(info.GetProcessNames().size(), processCount);
        EXPECT_TRUE(info.GetCatalogue().empty());
        std::filesystem::remove(files.Path() / L"qortech64.dll");
    };
    expectEmpty(0);
    files.Write(L"qortech64.dll", "no program");
    expectEmpty(0);
    Install(L"hand_built_library_without_enum.dll");
    expectEmpty(0);
    Install(L"hand_built_library_without_destroy.dll");
    // The names can be listed without the destroy export, but no controls are collected.
    expectEmpty(5);
}

TEST_F(ProcessingLibrary, TheCurrentDirectoryDoesNotStandInForAFolder) {
    Install(L"hand_built_library.dll");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(files.Path());
    EXPECT_TRUE(QORAPOProcessInfo(L"no folder").GetProcessNames().empty());
    // Must be undone before the fixture ends, since Windows does not remove a directory that is
    // the current one.
    std::filesystem::current_path(previous);
}

TEST_F(ProcessingLibrary, TheFolderIsRememberedForTheProcess) {
    std::wstring path;
    // The path is filled in even when the answer is false. With no folder set it is the
    // executable's, or that of qorapo64.dll while this module is loaded.
    EXPECT_FALSE(QORAPOProcessLibrary::GetLibraryPath(path, true));
    EXPECT_EQ(path, test::ExecutableFolder() + L"qortech51_64.dll");
    {
        const test::LoadedModule apo(L"qorapo64.dll");
        EXPECT_FALSE(QORAPOProcessLibrary::GetLibraryPath(path, false));
        EXPECT_EQ(path, apo.folder + L"qortech64.dll");
    }

    Install(L"hand_built_library.dll");
    // Whatever follows the last backslash is cut off, so this still means the folder itself. Null
    // and an empty string then reuse the remembered folder.
    const QORAPOProcessInfo first((folder + L"no trailing backslash").c_str());
    EXPECT_TRUE(QORAPOProcessLibrary::GetLibraryPath(path, false));
    EXPECT_EQ(path, folder + L"qortech64.dll");
    EXPECT_FALSE(QORAPOProcessInfo(nullptr).GetCatalogue().empty());
    EXPECT_FALSE(QORAPOProcessInfo(L"").GetCatalogue().empty());
}

}  // namespace
