// Files of ready-made coefficients that controls name.
//
// A file's path is `folder`, which ends in a separator, followed by `name`. Each reader answers nothing when the folder
// is empty or the file does not open. A file that ends early is filled up with zeros.
#pragma once

#include <optional>
#include <string>

#include "qor-orvix-util/tuning/OrvixTuningBlob.h"

/// A whole tuning: the first bytes of the file, as many as a tuning has.
std::optional<OrvixTuningBlob> ReadTuningFile(const std::wstring& folder, const std::string& name);

/// A tuning of which only the headphone filters count.
std::optional<OrvixTuningBlob> ReadHeadphoneEqFile(const std::wstring& folder, const std::string& name);

std::optional<OrvixAeqRecord> ReadParametricEqFile(const std::wstring& folder, const std::string& name);

/// The device tuning inside a crosstalk-canceller file.
std::optional<OrvixAmbiDeviceRecord> ReadCrosstalkFile(const std::wstring& folder, const std::string& name);
