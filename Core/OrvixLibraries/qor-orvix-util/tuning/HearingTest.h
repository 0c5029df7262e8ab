#pragma once

#include <span>
#include <string_view>

#include "engine/orvix_tuning.h"

/// Reads decimal numbers, each ended by ';', into `values` from its start. A field without digits gives 0. Text after
/// the last ';' is not read, and the values beyond the last field keep what they held.
void ParseHearingTest(std::string_view text, std::span<int32_t, kOrvixHearingTestPoints> values);
