/*
 * Runs each block through a bass boost or a treble lift, or copies it, as the mode asks, and
 * manages the instance's memory, defaults and sample rate. Creation allocates a state and a
 * coefficient array per filter and channel, and setting the rate picks the tables that the boost
 * and the lift load from. In processing, the entry in use filters the block first; the current
 * settings then select an entry, and a different one is loaded and cross-faded in within the same
 * block. Settings can therefore change between blocks without touching a filter.
 */
#include "engine/stages/vaeq.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/dsp/filters.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/vaeq/state.h"

namespace {

using Coeffs = std::array<float, kOrvixBiquadCoeffCount>;
using Buffers = std::span<float* const>;

constexpr uint32_t kSize = 2320;
constexpr uint32_t kRecordSize = 1032;
constexpr uint32_t kSections = 4;
// Checked at build time, so that a larger state type cannot outgrow the fixed size: the padded
// record, a state and a coefficient array for each section of each channel, and slack for
// alignment.
static_assert(kRecordSize + kOrvixMaxChannels * kSections * (sizeof(OrvixIirState) + orvixAlignSize(sizeof(Coeffs))) +
                  kOrvixAlignment <=
              kSize);

constexpr uint32_t kDefaultRate = 48000;
// Volume is in tenths of a dB. These settings put the listening level at 75 - 12 + 6 = 69 dB SPL,
// which selects low entry 12, a boost that still needs the high-pass.
constexpr OrvixVaeqSettings kDefaults = {
    .mode = kOrvixVaeqVolumeAware,
    .volumeDownstream = 1,
    .volume = -120,
    .targetSpl = 85,
    .systemSpl = 75,
    .calibration = -66,
    .hfCompensation = 5,
    .lfCompensation = 5,
    .hearingTest = {-628, -710, -710, -750, -770, -730, -604},
    .refHearingTest = {172000, 90000, 90000, 50000, 10000, 10000, 86036},
    .contentDr = 1,
    .maxLfGain = 10,
};

constexpr VaeqFilter kTwoSampleDelay = {{0.0F, 0.0F, 1.0F}, {1.0F, 0.0F, 0.0F}};

/// Boosts from this entry on are too weak to need the high-pass.
constexpr size_t kFirstUnfilteredBoost = 13;

constexpr auto kFadeRamp = [] {
    std::array<float, kOrvixVaeqBlockFrames> ramp{};
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) / static_cast<float>(ramp.size() - 1);
    }
    return ramp;
}();

std::array<VaeqSection*, kSections> sectionsOf(OrvixVaeq& vaeq) {
    return {&vaeq.highPass, &vaeq.delay, &vaeq.boost, &vaeq.lift};
}

// False once the arena runs out.
bool createChannel(OrvixVaeq& vaeq, size_t channel, OrvixArena& arena) {
    for (VaeqSection* section : sectionsOf(vaeq)) {
        section->states[channel] = arena.create<OrvixIirState>();
        if (section->states[channel] == nullptr) {
            return false;
        }
    }
    for (VaeqSection* section : sectionsOf(vaeq)) {
        auto* coeffs = arena.create<Coeffs>();
        if (coeffs == nullptr) {
            return false;
        }
        section->coeffs[channel] = coeffs->data();
        // Filtering passes only the states, so each one is tied to its array here; `load` later
        // rewrites that array in place.
        orvixIirInit(section->states[channel], coeffs->data());
    }
    return true;
}

void load(VaeqSection& section, const VaeqFilter& filter) {
    for (float* coeffs : section.coeffs) {
        orvixVaeqSetSectionCoeffs(coeffs, filter.numerator.data(), filter.denominator.data());
    }
}

// Makes both entry numbers agree again; only a reset sets them apart.
void loadBoost(OrvixVaeq& vaeq, size_t entry) {
    load(vaeq.boost, vaeq.tables->low[entry]);
    vaeq.boostEntry = entry;
    vaeq.boostLoaded = entry;
}

void loadLift(OrvixVaeq& vaeq, size_t entry) {
    load(vaeq.lift, vaeq.tables->high[entry]);
    vaeq.liftEntry = entry;
}

void clear(VaeqSection& section) {
    std::for_each(section.states.begin(), section.states.end(), orvixIirReset);
}

// Channels go in pairs, and an odd last one alone: of five, 0 with 1, 2 with 3, then 4. `in` and
// `out` may be the same buffers, as for the delay.
void filter(VaeqSection& section, Buffers in, Buffers out, uint32_t n) {
    size_t channel = 0;
    for (; channel + 1 < in.size(); channel += 2) {
        orvixBiquadProcessPair(section.states[channel], section.states[channel + 1], &in[channel], &out[channel], n);
    }
    if (channel < in.size()) {
        orvixBiquadProcess(section.states[channel], in[channel], out[channel], n);
    }
}

/// Starts a reloaded section from rest on `source`, and fades `out` over to its output.
void fadeIn(VaeqSection& section, Buffers source, Buffers out, uint32_t n) {
    clear(section);
    filter(section, source, source, n);
    for (size_t channel = 0; channel < out.size(); ++channel) {
        for (size_t i = 0; i < n; ++i) {
            // The two weights add up to 1: frame 51 takes 51 / 255 = 0.2 of the new output and 0.8
            // of the old.
            out[channel][i] = source[channel][i] * kFadeRamp[i] + out[channel][i] * kFadeRamp[kFadeRamp.size() - 1 - i];
        }
    }
}

void boostBass(OrvixVaeq& vaeq, Buffers in, Buffers out, uint32_t n, void* scratch) {
    std::array<float*, kOrvixMaxChannels> scratchBuffers{};
    for (size_t channel = 0; channel < in.size(); ++channel) {
        scratchBuffers[channel] = orvixAlignUp<float>(scratch) + channel * n;
    }
    const Buffers highPassed(scratchBuffers.data(), in.size());
    // Evaluated at each call, because `loadBoost` changes the entry in between: the old boost and
    // its successor may need different sources.
    const auto source = [&] { return vaeq.boostEntry >= kFirstUnfilteredBoost ? in : highPassed; };

    // The high-pass must read the input before the delay overwrites it. Both run in every
    // volume-aware block, whichever is heard, so their states are current when the boost crosses
    // entry 13.
    filter(vaeq.highPass, in, highPassed, n);
    filter(vaeq.delay, in, in, n);
    filter(vaeq.boost, source(), out, n);
    // After a reset the boost still holds its old entry while the flat one counts as in use. It is reloaded like any
    // other change, and also when the flat entry is wanted, so that the old boost cannot stay on.
    if (const size_t entry = vaeqSelectLowEntry(vaeq.settings, vaeq.levels);
        entry != vaeq.boostEntry || entry != vaeq.boostLoaded) {
        loadBoost(vaeq, entry);
        fadeIn(vaeq.boost, source(), out, n);
    }
}

void liftTreble(OrvixVaeq& vaeq, Buffers in, Buffers out, uint32_t n) {
    filter(vaeq.lift, in, out, n);
    // `in` still holds the unfiltered block here, since the first pass wrote to `out`; `fadeIn`
    // then uses it up. One entry number is enough, as a reset leaves the lift's alone.
    if (const size_t entry = vaeqSelectHighEntry(vaeq.settings, vaeq.personal); entry != vaeq.liftEntry) {
        loadLift(vaeq, entry);
        fadeIn(vaeq.lift, in, out, n);
    }
}

}  // namespace

void vaeqUpdateVolumeGain(OrvixVaeq& vaeq) {
    // Tenths of a dB to a linear factor: -120 is -12 dB, or about 0.251.
    vaeq.volumeGain = std::pow(10.0F, static_cast<float>(vaeq.settings.volume) * 0.1F / 20.0F);
}

// Needs `tables` to be set, and has to run again after a rate change, because the loss profiles it
// fits against belong to the rate.
void vaeqUpdatePersonalFit(OrvixVaeq& vaeq) {
    vaeq.personal = vaeqFitHearingTest(vaeq.settings, *vaeq.tables);
}

uint32_t orvixVaeqGetSize() {
    return kSize;
}

uint32_t orvixVaeqGetScratchSize() {
    // Room for the high-passed copy of the largest block, and for moving an unaligned pointer up
    // to the alignment.
    return kOrvixMaxChannels * kOrvixVaeqBlockFrames * sizeof(float) + kOrvixAlignment;
}

OrvixResult orvixVaeqCreate(OrvixVaeq** out, void* block, const OrvixAllocator* allocator) {
    *out = nullptr;
    OrvixArena arena(block, kSize, allocator);
    auto* vaeq = arena.create<OrvixVaeq, kRecordSize>();
    if (vaeq == nullptr) {
        return kOrvixErrNoMemory;
    }
    for (size_t channel = 0; channel < kOrvixMaxChannels; ++channel) {
        if (!createChannel(*vaeq, channel, arena)) {
            return kOrvixErrNoMemory;
        }
    }
    *out = vaeq;
    // Comes after the channels, because loading the default filters writes through their
    // coefficient pointers.
    return orvixVaeqSetDefaults(vaeq);
}

OrvixResult orvixVaeqSetDefaults(OrvixVaeq* vaeq) {
    if (vaeq == nullptr) {
        return kOrvixErrNoMemory;
    }
    vaeq->settings = kDefaults;
    vaeq->levels = {kDefaults.targetSpl, kDefaults.systemSpl};
    vaeqUpdateVolumeGain(*vaeq);
    // Last, since it fits the hearing test from the settings stored above.
    return orvixVaeqSetSampleRate(vaeq, kDefaultRate);
}

OrvixResult orvixVaeqReset(OrvixVaeq* vaeq) {
    for (VaeqSection* section : sectionsOf(*vaeq)) {
        clear(*section);
    }
    // The boost keeps its coefficients: the next block fades from them, not from flat, to the entry it selects.
    vaeq->boostEntry = kVaeqLfFlat;
    return kOrvixOk;
}

// The first call for a rate builds its tables and so takes much longer than later ones. An
// unsupported rate is refused before anything changes.
OrvixResult orvixVaeqSetSampleRate(OrvixVaeq* vaeq, uint32_t rate) {
    const VaeqRateTables* tables = vaeqFindRateTables(rate);
    if (tables == nullptr) {
        return kOrvixErrRange;
    }
    vaeq->tables = tables;
    load(vaeq->highPass, tables->low[kVaeqLfHighPass]);
    load(vaeq->delay, kTwoSampleDelay);
    // Starting from flat makes the next block see any other selection as a change and fade it in.
    loadBoost(*vaeq, kVaeqLfFlat);
    loadLift(*vaeq, kVaeqHfFlat);
    vaeqUpdatePersonalFit(*vaeq);
    return kOrvixOk;
}

OrvixResult orvixVaeqProcess(OrvixVaeq* vaeq, float* const* in, float* const* out, uint32_t channels, uint32_t n,
                             void* scratch) {
    // The limit on `n` also keeps the cross-fade inside its ramp.
    if (channels < 2 || channels > kOrvixMaxChannels || n > kOrvixVaeqBlockFrames) {
        return kOrvixErrArgument;
    }
    const Buffers inputs(in, channels);
    const Buffers outputs(out, channels);
    // With no volume control downstream the gain is applied here, in place and ahead of the mode,
    // so bypass gets it too. The volume counts towards the listening level either way.
    if (vaeq->settings.volumeDownstream == 0) {
        for (float* input : inputs) {
            orvixApplyGain(input, n, vaeq->volumeGain);
        }
    }
    if (vaeq->settings.mode == kOrvixVaeqBypass) {
        for (size_t channel = 0; channel < channels; ++channel) {
            orvixVecCopy(in[channel], out[channel], n);
        }
    } else if (vaeq->settings.mode == kOrvixVaeqVolumeAware) {
        boostBass(*vaeq, inputs, outputs, n, scratch);
    } else {
        // Hearing-loss and personal mode share this path and differ only in how the entry is
        // selected.
        liftTreble(*vaeq, inputs, outputs, n);
    }
    return kOrvixOk;
}

// The feedback terms come first, then the feedforward ones, all divided by `denominator[0]`, which
// must not be 0. The two-sample delay becomes 0, 0, 0, 0, 1.
void orvixVaeqSetSectionCoeffs(float* coeffs, const float numerator[3], const float denominator[3]) {
    const Coeffs terms = {denominator[1], denominator[2], numerator[0], numerator[1], numerator[2]};
    std::transform(terms.begin(), terms.end(), coeffs, [a0 = denominator[0]](float term) { return term / a0; });
}
