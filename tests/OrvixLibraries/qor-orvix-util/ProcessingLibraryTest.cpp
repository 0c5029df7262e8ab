/*
 * Builds the catalogue info from the processing library's own module folder and checks that
 * process names, controls and value names come across whole. Control values are integers in
 * fractions of a unit: -602 with divisor 10 is -60.2.
 */
#include <gtest/gtest.h>

#include "common/catalogue/QORAPOProcessInfo.h"
#include "common/win/ModuleFolders.h"

namespace {

TEST(ProcessingLibrary, TheStandInHandsItsCatalogueAcrossTheModuleBoundary) {
    const QORAPOProcessInfo info(GetModuleFolder(kModuleProcessingLibrary).c_str());
    EXPECT_EQ(info.GetProcessNames(), std::vector<std::string>{"QOR Orvix"});
    EXPECT_EQ(info.GetCatalogue().size(), 115U);

    QORVEKControlInfo control;
    ASSERT_TRUE(info.FindControl(QORVEKValue("EFX:Orvix-Master Volume", 0), control));
    EXPECT_EQ(std::tuple(control.min, control.max, control.divisor), std::tuple(-602, 0, 10.0F));
    ASSERT_TRUE(info.FindControl(QORVEKValue("SFX:Orvix-Stereo Mode", 0), control));
    EXPECT_TRUE(control.valueNames.Contains("Orvix-Wide"));
}

}  // namespace
