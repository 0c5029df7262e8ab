#pragma once

#include <cstddef>

inline constexpr char kOrvixVersionText[] = "2.0.19.0.26383";
inline constexpr size_t kOrvixBuildInfoCapacity = 2048;

/// Describes this build and the versions of the engine's components, in a static buffer of kOrvixBuildInfoCapacity
/// characters. The text is made once and never changes, so any thread may ask for it and read it.
const char* orvixBuildInfoText();
