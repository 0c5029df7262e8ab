#pragma once

#include <windows.h>

#include <string>

/// A class id together with its text.
struct QORAPOGuid {
    /// Takes a GUID in braces. Any other text answers false and leaves GUID_NULL and an empty text.
    bool Parse(const wchar_t* guidText);

    GUID value{};
    std::wstring text;  ///< In upper case.
};

/// The registry form of a GUID: upper-case hexadecimal digits in braces.
bool QORGuidToText(const GUID& guid, std::string& out);
