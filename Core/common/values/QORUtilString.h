#pragma once

#include <string>

/// An owned copy of a NUL-terminated text, as the control catalogue holds its names.
class QORUtilString {
public:
    QORUtilString() = default;
    /// Implicit, so that tables can list plain literals. Null counts as the empty text.
    QORUtilString(const char* source) : text(source != nullptr ? source : "") {}

    /// Valid until the holder is assigned, moved or destroyed.
    const char* CStr() const { return text.c_str(); }
    const std::string& Str() const { return text; }

    bool operator==(const QORUtilString& other) const = default;

private:
    std::string text;
};
