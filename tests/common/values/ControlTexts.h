#pragma once

#include <string>

#include "common/values/QORVEKValueList.h"

namespace test {

/// "A=1 B=2", in the list's order.
inline std::string ControlTexts(const QORVEKValueList& list) {
    std::string text;
    for (const auto& [name, control] : list) {
        text += (text.empty() ? "" : " ") + name + '=' + control.GetString();
    }
    return text;
}

}  // namespace test
