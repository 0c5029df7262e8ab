#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <memory>

#include "common/config/QORAPOOperatingMode.h"

/// Reads an `operating_mode` element with the chains that `location` admits (see QORAPOConfigurationFile::Load). Null
/// when its controls name no valid identifier.
std::shared_ptr<QORAPOOperatingMode> ReadOperatingMode(const tinyxml2::XMLElement& element, uint32_t location);
