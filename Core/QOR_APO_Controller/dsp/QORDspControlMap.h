// The control values that a DSP object fills its parameter blocks from.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "common/values/QORVEKValue.h"
#include "common/values/QORVEKValueList.h"

/// Values by full control name, such as "EFX:Orvix-MBHL Boost". Lookups are exact.
using QORDspControlMap = std::map<std::string, QORVEKValue>;

/// Whether one of `texts` occurs anywhere in `name`, in the same case.
bool NameContains(std::string_view name, std::initializer_list<std::string_view> texts);

/// Copies every value of `list` into `map`; a name that is already there keeps its value.
void AddControls(const QORVEKValueList& list, QORDspControlMap& map);

/// Copies of the values whose names contain one of `texts`.
QORDspControlMap CollectControls(const QORVEKValueList& list, std::initializer_list<std::string_view> texts);

/// Puts a copy of `value` into `list`, in place of any value of that name.
void StoreWrittenControl(QORVEKValueList& list, const QORVEKValue& value);

/// The value of that name, or null.
const QORVEKValue* FindControl(const QORDspControlMap& map, const std::string& name);
