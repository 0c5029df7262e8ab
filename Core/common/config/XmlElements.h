// How configuration files spell things: element names and keywords ignore case, attribute names do not.
#pragma once

#include <tinyxml2.h>

#include <string_view>

#include "common/values/QORVEKValueList.h"

bool IsNamed(const tinyxml2::XMLElement& element, std::string_view name);

/// Empty when the attribute is absent.
std::string_view GetAttribute(const tinyxml2::XMLElement& element, const char* name);
bool HasKeyword(const tinyxml2::XMLElement& element, const char* attribute, std::string_view keyword);

/// Stores a `control` element in the list: its `name` with its last text. One that lacks either is passed over.
void ReadControl(const tinyxml2::XMLElement& element, QORVEKValueList& list);

/// Calls `visit` with each child element, in the order of the file.
template <typename Visit>
void ForEachChild(const tinyxml2::XMLElement& parent, Visit visit) {
    for (const auto* child = parent.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        visit(*child);
    }
}
