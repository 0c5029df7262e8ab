// The audio side of the graphic EQ: taking designs, sweeping them in, filtering.
#include <algorithm>
#include <optional>

#include "engine/dsp/section_runners.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/geq/state.h"

namespace {

// runSections may hand the whole chain to runInSeries in one call.
static_assert(kGeqMaxSections <= kMaxSectionsInSeries);

/// The latest design, unless it has been taken before or the control side is writing another just now.
std::optional<GeqDesign> takeDesign(OrvixGeq& geq) {
    // An odd counter means that a write is under way. The audio side does not wait for it but
    // keeps its present filters and asks again later.
    const uint32_t counter = geq.designCounter;
    if (counter % 2 != 0 || counter == geq.appliedCounter) {
        return std::nullopt;
    }
    GeqDesign design{.gain = geq.publishedGain, .entryDb = {geq.entries[0].publishedDb}};
    for (size_t section = 0; section < geq.sections.size(); ++section) {
        const GeqEntry& entry = geq.entries[section + 1];
        std::copy(entry.publishedCoeffs.begin(), entry.publishedCoeffs.end(), design.coeffs[section].begin());
        design.entryDb[section + 1] = entry.publishedDb;
    }
    // A counter that has moved means the copy may mix two designs. It is dropped with
    // `appliedCounter` unchanged, so a later call tries again.
    if (geq.designCounter != counter) {
        return std::nullopt;
    }
    geq.appliedCounter = counter;
    return design;
}

void aimAt(OrvixGeq& geq, const GeqDesign& design) {
    geq.nextGain = design.gain;
    geq.entries[0].appliedDb = design.entryDb[0];
    for (size_t section = 0; section < geq.sections.size(); ++section) {
        geq.entries[section + 1].nextCoeffs = design.coeffs[section];
        geq.entries[section + 1].appliedDb = design.entryDb[section + 1];
    }
}

// Needs a running sweep. With 13 entries, `entriesLeft` runs from 13 to 1 and picks places 0 to 12
// of the order.
size_t fadingEntry(const OrvixGeq& geq) {
    return geq.sweep.order[geq.entries.size() - geq.sweep.entriesLeft];
}

void startFade(OrvixGeq& geq) {
    GeqSweep& sweep = geq.sweep;
    const int32_t length = geq.tables->sweepLength;
    sweep.halfRemaining = (length + 2) / 2;
    // Chosen so that the position would reach 0 one sample after the fade, where the new setting
    // takes over alone. For a length of 369 this is -1 / (185 * 186): 185 samples lead down to
    // 0.5, and another 184 to 1 / 34410. For 246 it is -1 / 124², with halves of 124 and 122
    // samples.
    sweep.acceleration = static_cast<float>(-4.0 / ((length + 4) * length - length % 2 + 4));
    sweep.velocity = 0.0F;
    sweep.position = 1.0F;
    if (const size_t entry = fadingEntry(geq); entry > 0) {
        // The new filter inherits the old one's past samples, so it does not start from silence.
        sweep.incoming = {geq.entries[entry].nextCoeffs, geq.sections[entry - 1].state};
    }
}

void startSecondHalf(GeqSweep& sweep, int32_t length) {
    sweep.halfRemaining = (length - 1) / 2;
    sweep.acceleration = -sweep.acceleration;
    // An odd length gets one extra step of speed here, without which the second parabola would end
    // too high.
    if (length % 2 != 0) {
        sweep.velocity -= sweep.acceleration;
    }
}

void endFade(OrvixGeq& geq) {
    if (const size_t entry = fadingEntry(geq); entry > 0) {
        geq.sections[entry - 1] = geq.sweep.incoming;
    } else {
        geq.gain = geq.nextGain;
    }
    // The next fade starts only after the finished one is stored, since it reuses `incoming`.
    if (--geq.sweep.entriesLeft > 0) {
        startFade(geq);
    }
}

/// Cuts go first and boosts last, which keeps the level down on the way.
void startSweep(OrvixGeq& geq, const GeqDesign& design) {
    std::array<float, kGeqMaxEntries> change{};
    for (size_t entry = 0; entry < geq.entries.size(); ++entry) {
        // Must come before aimAt, which overwrites `appliedDb` with the new levels.
        change[entry] = design.entryDb[entry] - geq.entries[entry].appliedDb;
    }
    aimAt(geq, design);
    geq.sweep.order = geqSortedOrder({change.data(), geq.entries.size()});
    geq.sweep.entriesLeft = geq.entries.size();
    startFade(geq);
}

void followControlSide(OrvixGeq& geq) {
    if (const auto design = takeDesign(geq)) {
        // The exchange uses the flag up, so later designs are swept in, those from
        // orvixGeqSetDefaults included.
        if (geq.immediate.exchange(false)) {
            geqInstall(geq, *design);
        } else {
            startSweep(geq, *design);
        }
    }
}

/// A flat section whose past output equals its past input would add nothing but rounding noise.
bool isTransparent(const GeqSection& section) {
    const auto& [b0, b1, b2, a1n, a2n] = section.coeffs;
    const auto& [x1, x2, y1, y2] = section.state;
    // `a1n` and `a2n` are the feedback coefficients with their sign turned. Under these conditions
    // the feedback cancels the feedforward terms, and the output equals the input.
    return b0 == 1.0F && b1 == -a1n && b2 == -a2n && x1 == y1 && x2 == y2;
}

void runSections(std::span<GeqSection> sections, float* buf, size_t n) {
    if (!std::all_of(sections.begin(), sections.end(), isTransparent)) {
        runInSeries(sections.data(), sections.size(), buf, n);
        return;
    }
    // Skipped sections still need their history, or they would resume with stale samples once a
    // gain changes. The signal passes unchanged, so input and output get the same last two
    // samples. `n` must be at least 1.
    for (GeqSection& section : sections) {
        const float last = buf[n - 1];
        const float beforeLast = n > 1 ? buf[n - 2] : section.state[0];
        section.state = {last, beforeLast, last, beforeLast};
    }
}

/// Moves the sweep on by `n` samples, and calls `apply(i, position)` for each.
template <class Apply>
void travel(GeqSweep& sweep, size_t n, Apply apply) {
    const float acceleration = sweep.acceleration;
    float velocity = sweep.velocity;
    float position = sweep.position;
    for (size_t i = 0; i < n; ++i) {
        velocity += acceleration;
        position += velocity;
        apply(i, position);
    }
    sweep.velocity = velocity;
    sweep.position = position;
}

// Runs the whole chain while one entry fades. For the gain, the factor moves from the old value to
// the new. For a section, the signal splits just ahead of it: `buf` goes through the old filter
// and `scratch` through the new one, and the blend feeds the sections behind it.
void runFade(OrvixGeq& geq, float* buf, size_t n, float* scratch) {
    const size_t entry = fadingEntry(geq);
    if (entry == 0) {
        const float base = geq.nextGain;
        const float range = geq.gain - base;
        travel(geq.sweep, n, [=](size_t i, float position) { buf[i] *= position * range + base; });
    } else {
        orvixApplyGain(buf, n, geq.gain);
        runSections(geq.sections.first(entry - 1), buf, n);
        orvixVecCopy(buf, scratch, n);
        runSections(geq.sections.subspan(entry - 1, 1), buf, n);
        runSections({&geq.sweep.incoming, 1}, scratch, n);
        travel(geq.sweep, n,
               [=](size_t i, float position) { buf[i] = position * buf[i] + (1.0F - position) * scratch[i]; });
    }
    runSections(geq.sections.subspan(entry), buf, n);
}

/// Processes up to the end of the running half fade, and answers how many samples that was.
int32_t runSweep(OrvixGeq& geq, float* buf, int32_t n, float* scratch) {
    GeqSweep& sweep = geq.sweep;
    const int32_t count = std::min(n, sweep.halfRemaining);
    runFade(geq, buf, count, scratch);
    sweep.halfRemaining -= count;
    if (sweep.halfRemaining == 0) {
        // The sign of the acceleration tells which half has ended.
        if (sweep.acceleration < 0.0F) {
            startSecondHalf(sweep, geq.tables->sweepLength);
        } else {
            endFade(geq);
        }
    }
    return count;
}

}  // namespace

void geqPublish(OrvixGeq& geq, const GeqDesign& design, bool immediate) {
    constexpr auto kRelease = std::memory_order_release;
    // The counter turns odd before the first value and even after the last. The release stores
    // make sure that a reader who sees any new value also sees the counter moved when takeDesign
    // checks it again.
    ++geq.designCounter;
    geq.publishedGain.store(design.gain, kRelease);
    geq.entries[0].publishedDb.store(design.entryDb[0], kRelease);
    for (size_t section = 0; section < geq.sections.size(); ++section) {
        GeqEntry& entry = geq.entries[section + 1];
        for (size_t i = 0; i < entry.publishedCoeffs.size(); ++i) {
            entry.publishedCoeffs[i].store(design.coeffs[section][i], kRelease);
        }
        entry.publishedDb.store(design.entryDb[section + 1], kRelease);
    }
    geq.immediate.store(immediate, kRelease);
    ++geq.designCounter;
}

void geqInstall(OrvixGeq& geq, const GeqDesign& design) {
    // Also records the levels, from which the next sweep works out its changes. Filter states are
    // kept.
    aimAt(geq, design);
    geq.gain = design.gain;
    for (size_t section = 0; section < geq.sections.size(); ++section) {
        geq.sections[section].coeffs = design.coeffs[section];
    }
    geq.sweep.entriesLeft = 0;
}

OrvixResult orvixGeqProcess(OrvixGeq* geq, float* buffer, int32_t n, void* scratch) {
    if (n < 1) {
        return kOrvixErrCommonRange;
    }
    for (int32_t done = 0; done < n;) {
        // A design is taken only between sweeps; one published during a sweep waits, and a newer
        // one may replace it. A block is cut where half fades end: 512 samples at a length of 369
        // run as 185, 184 and 143.
        if (geq->sweep.entriesLeft == 0) {
            followControlSide(*geq);
        }
        if (geq->sweep.entriesLeft == 0) {
            orvixApplyGain(buffer + done, n - done, geq->gain);
            runSections(geq->sections, buffer + done, n - done);
            break;
        }
        done += runSweep(*geq, buffer + done, n - done, static_cast<float*>(scratch));
    }
    return kOrvixOk;
}
