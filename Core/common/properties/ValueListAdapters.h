// Moves values between property sets and control lists. Only QORAnyValLong and the two texts cross into a control.
#pragma once

#include "common/properties/QORPropertySet.h"
#include "common/values/QORVEKValueList.h"

/// `out` takes the entry's name in any case, and its value when the answer is true.
bool PropertyEntryToVEKValue(const QORPropertyEntry& entry, QORVEKValue& out);

/// Updates the names of a list that is not empty, adding none; fills an empty list with the whole set, in its order.
void PropertySetToVEKList(const QORPropertySet& set, QORVEKValueList& list);

/// `value` takes what the set holds under its name, if anything.
void UpdateVEKValueFromPropertySet(const QORPropertySet& set, QORVEKValue& value);

/// The control as a set holds it: the name widened, the value as narrow text.
QORPropertyEntry VEKValueToPropertyEntry(const QORVEKValue& value);

/// Sets every control as narrow text, in the list's order.
void VEKListToPropertySet(const QORVEKValueList& list, QORPropertySet& set);
