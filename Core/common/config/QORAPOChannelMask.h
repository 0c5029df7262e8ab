#pragma once

#include <cstdint>
#include <string_view>

/// A set of channel layouts.
using QORAPOChannelMask = int32_t;

inline constexpr QORAPOChannelMask kChannelMaskNone = 0;
inline constexpr QORAPOChannelMask kChannelMaskMono = 1;
inline constexpr QORAPOChannelMask kChannelMaskStereo = 2;
inline constexpr QORAPOChannelMask kChannelMask5_1 = 4;
inline constexpr QORAPOChannelMask kChannelMask7_1 = 8;
inline constexpr QORAPOChannelMask kChannelMask11_1 = 16;
inline constexpr QORAPOChannelMask kChannelMaskAny = -1;

/// The layouts of a list such as "Stereo; 5.1 Surround". Items are separated by ';' or ','; unknown ones add nothing.
QORAPOChannelMask ParseChannelMask(std::string_view list);
