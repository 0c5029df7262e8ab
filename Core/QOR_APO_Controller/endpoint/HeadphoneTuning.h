// The headphone tunings that an application hands in, and the database that it takes them from. The files lie beside
// this library: the hardware's own, else the generic one, else that of any hardware.
#pragma once

#include <QOR_APO_Controller.h>

#include <cstdint>
#include <span>
#include <string>

/// Empty when there is none.
std::wstring FindHeadphoneDatabase(const std::wstring& hardwareId);

/// Replaces the contents of the headphone-EQ file for that rate, if one is installed, and with `alsoInRegistry` the
/// registry value. True when the tuning had a place to go and every write succeeded.
bool StoreHeadphoneTuning(std::span<const uint8_t> tuning, QORAPOSampleRate rate, const std::wstring& hardwareId,
                          bool alsoInRegistry);
