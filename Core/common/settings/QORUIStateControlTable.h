#pragma once

#include <array>
#include <optional>
#include <string>

/// The controls whose state is saved for the whole endpoint, each with the property key that it is saved under as the
/// text "full name=value". A control belongs to the first row whose name occurs in its full name, so order matters.
struct QORUIStateControlTable {
    static constexpr size_t kRowCount = 23;
    using Column = std::array<std::wstring, kRowCount>;

    static const Column controlNames;
    static const Column propertyKeys;

    /// The row that a control belongs to; none when its state is not saved.
    static std::optional<size_t> FindRow(const std::wstring& fullControlName);
};
