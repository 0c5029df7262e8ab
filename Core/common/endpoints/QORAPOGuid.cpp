#include "common/endpoints/QORAPOGuid.h"

#include <objbase.h>

#include <iterator>

#include "common/values/TextConversions.h"

bool QORAPOGuid::Parse(const wchar_t* guidText) {
    *this = {};
    GUID parsed{};
    // CLSIDFromString would take a null text for GUID_NULL, and look up a text without braces as a ProgID.
    if (guidText == nullptr || guidText[0] != L'{' || FAILED(CLSIDFromString(guidText, &parsed))) {
        return false;
    }
    value = parsed;
    text = ToUpperAscii(guidText);
    return true;
}

bool QORGuidToText(const GUID& guid, std::string& out) {
    constexpr int kLengthWithTerminator = 39;
    wchar_t text[kLengthWithTerminator];
    if (StringFromGUID2(guid, text, std::size(text)) != kLengthWithTerminator) {
        return false;
    }
    out = WideToNarrow(text);
    return true;
}
