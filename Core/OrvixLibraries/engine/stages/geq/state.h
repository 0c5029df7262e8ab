// The graphic EQ's instance, and how a design gets from the control side to the audio side.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "engine/dsp/sections.h"
#include "engine/stages/geq/design.h"

using GeqSection = BiquadDf1Section<float>;

/// What is kept for each entry of a design. Entry 0, the broadband gain, leaves the coefficients unused.
struct GeqEntry {
    std::array<std::atomic<float>, 5> publishedCoeffs;
    std::atomic<float> publishedDb;
    GeqCoeffs nextCoeffs;  ///< What the sweep fades to.
    float appliedDb;       ///< Of the design that is heard or being swept in.
};

/// Entries fade one after the other. An entry's position falls from 1 (old) to 0 (new) along two parabolas.
struct GeqSweep {
    GeqOrder order;
    uint32_t entriesLeft;  ///< Including the one that is fading; 0 when there is no sweep.
    int32_t halfRemaining;
    float acceleration;  ///< Negative in the first half of a fade, positive in the second.
    float velocity;
    float position;
    GeqSection incoming;  ///< The new setting of the fading section.
};

struct OrvixGeq {
    // Control side.
    GeqSettings settings;
    const GeqRateTables* tables = nullptr;

    // Handed over: the counter is odd while a design is being written.
    std::atomic<uint32_t> designCounter = 0;
    std::atomic<bool> immediate = true;  ///< The published design needs no sweep.
    std::atomic<float> publishedGain = 1.0F;

    // Audio side.
    uint32_t appliedCounter = 0;
    float gain = 1.0F;
    float nextGain = 1.0F;
    GeqSweep sweep{};
    std::span<GeqSection> sections;
    std::span<GeqEntry> entries;
};

/// Control side: offers a design to the audio side, in place of any that it has not taken yet.
void geqPublish(OrvixGeq& geq, const GeqDesign& design, bool immediate);

/// Audio side: makes a design the one that is heard, and ends a running sweep.
void geqInstall(OrvixGeq& geq, const GeqDesign& design);
