// The binary form of a property set, as it is stored in the registry and read by the APOs: records back to back with no
// header, count or checksum. A record is three little-endian u32 (the byte counts of name, type and value), then the
// name in UTF-16LE, the type bytes, of which the first is the QORAnyValType, and the value.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/properties/QORPropertyEntry.h"

using QORPropertySetBlob = std::vector<uint8_t>;

/// Whether a record can hold the entry: its value is not empty and its name has 1 to 1024 UTF-16 code units.
bool IsStorable(const QORPropertyEntry& entry);

/// Appends the entry's record; false, appending nothing, when it is not storable.
bool AppendPropertyRecord(const QORPropertyEntry& entry, QORPropertySetBlob& blob);

/// Appends an entry for each record that has a name and a value of a known type; any bytes are safe to give. False when
/// a malformed record ended the reading, the entries before it staying.
bool ReadPropertyRecords(std::span<const uint8_t> blob, QORPropertyEntries& entries);
