#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// An ordered list of control or value names, compared exactly.
struct QORVEKNameList {
    bool Contains(const std::string& name) const { return IndexOf(name).has_value(); }

    /// The position of the first entry of that name.
    std::optional<int32_t> IndexOf(const std::string& name) const {
        const auto found = std::find(names.begin(), names.end(), name);
        return found != names.end() ? std::optional(static_cast<int32_t>(found - names.begin())) : std::nullopt;
    }

    /// Removes the first entry of that name, if there is one.
    void Remove(const std::string& name) {
        if (const std::optional<int32_t> index = IndexOf(name)) {
            names.erase(names.begin() + *index);
        }
    }

    std::vector<std::string> names;
};
