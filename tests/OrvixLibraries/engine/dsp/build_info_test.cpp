#include "engine/dsp/build_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BuildInfo, NamesTheVersionAndEndsWithTheCommonLibrary) {
    const std::string text = orvixBuildInfoText();
    EXPECT_NE(text.find("\n Version  2.0.19.0.26383\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Active EQ        lib 2.1.0.0 tech 1.0.0.0\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n  Vyr Common       lib 4.2.0.0 tech 3.1.0.0\n"));
}

}  // namespace
