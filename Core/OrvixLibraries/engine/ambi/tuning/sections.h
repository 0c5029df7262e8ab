// From the sections that a device tuning stores to running biquads.
#pragma once

#include <cstddef>

#include "engine/ambi/dsp/biquad.h"
#include "engine/ambi/tuning/device_chunks.h"

/// Sets `count` biquads, with their states clear. Refuses a section whose a0 is 0 or that has a pole outside the unit
/// circle, which the validators let through: its output would grow until it is not finite.
QorAmbiResult ambiLoadSections(const AmbiSection* sections, size_t count, AmbiBiquad* biquads);
