#pragma once

#include <array>
#include <string>

/// The controls whose state is saved for the whole endpoint, each with the property key that it is saved under as the
/// text "full name=value". A control belongs to the first row whose name occurs in its full name, so order matters.
struct QORUIStateControlTable {
    static constexpr size_t kRowCount = 23;
    using Column = std::array<std::wstring, kRowCount>;

    static const Column controlNames;
    static const Column propertyKeys;

    /// The key of the row that a control belongs to; null when its state is not saved.
    static const std::wstring* FindPropertyKey(const std::wstring& fullControlName);
};
