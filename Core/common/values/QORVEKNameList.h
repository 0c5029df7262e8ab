#pragma once

#include <algorithm>
#include <string>
#include <vector>

/// An ordered list of control or value names, compared exactly.
struct QORVEKNameList {
    bool Contains(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }

    /// Removes the first entry of that name, if there is one.
    void Remove(const std::string& name) {
        if (const auto found = std::find(names.begin(), names.end(), name); found != names.end()) {
            names.erase(found);
        }
    }

    std::vector<std::string> names;
};
