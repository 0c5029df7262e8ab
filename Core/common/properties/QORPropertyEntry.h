#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/values/QORAnyVal.h"

/// One named value of a property set.
struct QORPropertyEntry {
    std::wstring name;
    std::unique_ptr<QORAnyVal> value;
};

using QORPropertyEntries = std::vector<QORPropertyEntry>;
