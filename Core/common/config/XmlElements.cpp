/*
 * Wraps tinyxml2 access so that missing things come back as empty views instead of null. The views
 * point into the document, which must outlive them; ReadControl copies the text that it stores.
 */
#include "common/config/XmlElements.h"

#include "common/values/TextConversions.h"

namespace {

/// Comments and elements after the text do not count.
std::string_view GetLastText(const tinyxml2::XMLElement& element) {
    // Walking backwards finds the last text first: for the children "a", a comment, "c" and an
    // element, the result is "c".
    for (const tinyxml2::XMLNode* node = element.LastChild(); node != nullptr; node = node->PreviousSibling()) {
        if (node->ToText() != nullptr) {
            return node->Value();
        }
    }
    return {};
}

}  // namespace

bool IsNamed(const tinyxml2::XMLElement& element, std::string_view name) {
    return CompareIgnoringCase(element.Name(), name) == 0;
}

std::string_view GetAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    // A string_view must not be built from a null pointer.
    return text != nullptr ? text : "";
}

bool HasKeyword(const tinyxml2::XMLElement& element, const char* attribute, std::string_view keyword) {
    return CompareIgnoringCase(GetAttribute(element, attribute), keyword) == 0;
}

void ReadControl(const tinyxml2::XMLElement& element, QORVEKValueList& list) {
    const std::string_view name = GetAttribute(element, "name");
    const std::string_view text = GetLastText(element);
    if (!name.empty() && !text.empty()) {
        list[name].SetString(std::string(text));
    }
}
