#include "QOR_APO_Controller/server/RegistrarScript.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistrarScript, AReplacementCannotChangeTheStructure) {
    const std::wstring path = L"C:\\Ann's 100% } val x = s 'y\\a.dll";
    const auto keys = ParseRegistrarScript(L"HKCR { Server = s '<%MODULE%>' }", {{L"MODULE", path}});
    ASSERT_TRUE(keys && keys->size() == 1);
    EXPECT_EQ(keys->front().texts, (std::map<std::wstring, std::wstring>{{L"", L"<" + path + L">"}}));
}

TEST(RegistrarScript, MalformedScriptsAreRefused) {
    for (const wchar_t* script :
         {L"", L"HKLM { }", L"HKCR { A { }", L"HKCR { } }", L"HKCR { A = s 'open }", L"HKCR { A = d '1' }",
          L"HKCR { ForceRemove '' }", L"HKCR { A = s '%OTHER%' }", L"HKCR { A = s '%MODULE' }", L"HKCR { val A }"}) {
        EXPECT_FALSE(ParseRegistrarScript(script, {{L"MODULE", L"a.dll"}})) << testing::PrintToString(script);
    }
}

}  // namespace
