/*
 * Pins the version, the math kind and the closing component table of the build text, spaces and
 * line breaks included.
 */
#include "engine/dsp/build_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BuildInfo, NamesTheVersionAndEndsWithTheCommonLibrary) {
    const std::string text = orvixBuildInfoText();
    EXPECT_NE(text.find("\n Version  2.0.19.0.26383\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n Math     floating point\n"), std::string::npos);
    // The table has to be the very end of the text, so a component added, dropped or renumbered,
    // or a line appended after it, fails here until the expectation changes too.
    EXPECT_TRUE(
        text.ends_with(" Component versions \n"
                       "  Orvix            2.0.19.0\n"
                       "  Kavelin v2       2.0.0.0\n"
                       "  Loudness Control 3.0.1.0\n"
                       "  Foundation       1.1.0.0\n"
                       "  Ambi             1.2.5.0\n"
                       "  Active EQ        lib 2.1.0.0 tech 1.0.0.0\n"
                       "  Graphic EQ       lib 5.0.0.0 tech 4.2.0.0\n"
                       "  Bass Enhancement lib 2.1.1.0 tech 2.9.0.2\n"
                       "  Vyr Common       lib 4.2.0.0 tech 3.1.0.0\n"))
        << text;
}

}  // namespace
