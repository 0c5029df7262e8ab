#include "common/win/ModuleFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/win/LoadedModule.h"

namespace {

using namespace test;

TEST(ModuleFolders, TheFirstLoadedModuleWinsAndTheExecutableStandsIn) {
    EXPECT_EQ(GetLoadedModuleFolder(kModuleController), L"");
    EXPECT_EQ(GetModuleFolder(kModuleController), ExecutableFolder());
    EXPECT_EQ(GetFirstLoadedModuleFolder(), ExecutableFolder());

    // Loaded from the lowest rank to the highest, so each newcomer takes first place, whatever was
    // loaded before it.
    const LoadedModule library(L"qortech64.dll");
    EXPECT_EQ(GetFirstLoadedModuleFolder(), library.folder);
    const LoadedModule controller(L"vuzedi64.dll");
    EXPECT_EQ(GetFirstLoadedModuleFolder(), controller.folder);
    const LoadedModule apo(L"qorapo64.dll");
    EXPECT_EQ(GetFirstLoadedModuleFolder(), apo.folder);
    EXPECT_EQ(GetModuleFolder(7), apo.folder);
}

TEST(ModuleFolders, InstallPathsLongerThanMaxPathAreFound) {
    // 519 characters is the longest module path that still works; one more, below, leaves the
    // module without a folder.
    for (const size_t modulePathLength : {300, 519}) {
        const LoadedModule apo(L"qorapo64.dll", modulePathLength);
        // std::size counts the literal's closing NUL, hence the - 1.
        ASSERT_EQ(apo.folder.size() + std::size(L"qorapo64.dll") - 1, modulePathLength);
        EXPECT_EQ(GetFirstLoadedModuleFolder(), apo.folder) << modulePathLength;
        const std::wstring own = apo.Add(L"qor_ziv4_oem_config_1A2B.xml");
        EXPECT_EQ(FindOemConfigFile(L"1A2B"), own) << modulePathLength;
        EXPECT_EQ(FindConfigFileByPattern(L"1A2B"), own) << modulePathLength;
    }
    // A path that does not fit is not cut short, which could name a folder further up: that module has no folder.
    const LoadedModule apo(L"qorapo64.dll", 520);
    EXPECT_EQ(GetModuleFolder(kModuleApo), L"");
    EXPECT_EQ(FindOemConfigFile(L"1A2B"), ExecutableFolder() + L"qor_ziv4_oem_config.xml");
}

TEST(ModuleFolders, TheHardwaresOwnFileInAnyFolderBeatsTheGenericOne) {
    const LoadedModule apo(L"qorapo64.dll");
    const LoadedModule controller(L"vuzedi64.dll");
    const LoadedModule library(L"qortech64.dll");
    // A folder bearing the wanted name does not count as a file. With no file found, the answer is
    // still a path, the generic name in the library's folder.
    std::filesystem::create_directory(apo.folder + L"qor_ziv4_oem_config_1A2B.xml");
    EXPECT_EQ(FindOemConfigFile(L"1A2B"), library.folder + L"qor_ziv4_oem_config.xml");

    // Nothing is removed between the steps, so each new file must beat all earlier ones. The
    // hardware's own file in the library's folder thus beats the generic one in the higher-ranked
    // module's folder. The pairs hold references, so the modules are not copied.
    const std::pair<const LoadedModule&, const wchar_t*> fromWorstToBest[] = {
        {controller, L"qor_ziv4_oem_config.xml"},
        {apo, L"qor_ziv4_oem_config.xml"},
        {library, L"qor_ziv4_oem_config_1A2B.xml"},
        {controller, L"qor_ziv4_oem_config_1A2B.xml"},
    };
    for (const auto& [module, name] : fromWorstToBest) {
        const std::wstring added = module.Add(name);
        EXPECT_EQ(FindOemConfigFile(L"1A2B"), added);
    }
}

TEST(ModuleFolders, ThePatternSearchSettlesForAnyHardwaresFile) {
    const LoadedModule apo(L"qorapo64.dll");
    // Without a match the search pattern itself comes back, asterisk included.
    EXPECT_EQ(FindConfigFileByPattern(L"1A2B"), apo.folder + L"qor_ziv4_oem_config_*.xml");
    // Again from worst to best: another hardware's file is taken only while there is no generic
    // one.
    for (const wchar_t* name :
         {L"qor_ziv4_oem_config_0000.xml", L"qor_ziv4_oem_config.xml", L"qor_ziv4_oem_config_1A2B.xml"}) {
        const std::wstring added = apo.Add(name);
        EXPECT_EQ(FindConfigFileByPattern(L"1A2B"), added);
    }
    EXPECT_EQ(FindConfigFileByPattern(L""), L"");
}

TEST(ModuleFolders, AHardwareIdCannotSteerThePath) {
    const LoadedModule apo(L"qorapo64.dll");
    const std::wstring generic = apo.Add(L"qor_ziv4_oem_config.xml");
    // The file that the ids with "..", put into the file name, would lead to. The other ids hold a
    // colon or wildcard characters; all of them count as no id, so the generic file is found, or
    // nothing by pattern.
    apo.Add(L"X.xml");
    for (const wchar_t* id : {L"\\..\\X", L"/../X", L"A:B", L"*", L"A?", L"A<"}) {
        EXPECT_EQ(FindOemConfigFile(id), generic);
        EXPECT_EQ(FindConfigFileByPattern(id), L"");
    }
}

}  // namespace
