// The APO slots of an endpoint.
#pragma once

#include <array>
#include <cstdint>

enum QORAPOLocation : uint32_t {
    kLocationPreKorm = 0,
    kLocationSFX = 1,
    kLocationMFX = 2,
    kLocationEFX = 3,
    kLocationOSFX = 4,
    kLocationOMFX = 5,
    kLocationEFX51 = 6,
};
inline constexpr uint32_t kLocationCount = 7;

// The slots' names, as they stand in configuration files and before the ':' of a control name.
inline constexpr char kSlotSFX[] = "SFX";
inline constexpr char kSlotMFX[] = "MFX";
inline constexpr char kSlotEFX[] = "EFX";
inline constexpr char kSlotOSFX[] = "OSFX";
inline constexpr char kSlotOMFX[] = "OMFX";
inline constexpr char kSlotEFX51[] = "EFX51";

/// Indexed by QORAPOLocation.
inline constexpr std::array<const char*, kLocationCount> kLocationNames = {"PreKorm", kSlotSFX,  kSlotMFX,  kSlotEFX,
                                                                           kSlotOSFX, kSlotOMFX, kSlotEFX51};
