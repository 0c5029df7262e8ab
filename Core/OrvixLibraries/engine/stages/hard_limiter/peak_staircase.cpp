/*
 * Keeps the staircase in step with the sliding window and searches it for an overload. Each search
 * first drops what has passed, then enters the samples that have come into view, then gallops and
 * bisects. Only times are stored; the peaks are read from the caller's window, which must
 * therefore show the same magnitudes for the same times on every call, with a clock that never
 * runs backwards.
 */
#include "engine/stages/hard_limiter/peak_staircase.h"

#include <algorithm>

namespace {

constexpr int32_t kWindow = kOrvixHardLimiterLatency;
constexpr uint32_t kGallopFactor = 3;

/// The staircase as seen from one moment.
struct View {
    OrvixPeakStaircase& stairs;
    const float* window;
    uint64_t now;

    uint32_t& link(uint32_t index) const { return stairs.links[index % OrvixPeakStaircase::kRingSize]; }
    // Times keep 16 bits, and the signed difference survives their wrap: a slot for 65540 stores
    // 4, and at 65530 its position is 4 - 65530, which is 10 in 16 bits.
    uint16_t& time(uint32_t slot) const { return stairs.times[slot % OrvixPeakStaircase::kRingSize]; }

    /// Negative for a slot that has left the window.
    int32_t position(uint32_t slot) const { return static_cast<int16_t>(time(slot) - now); }
    float linkPeak(uint32_t index) const { return window[position(link(index))]; }
};

void dropExpired(const View& view) {
    OrvixPeakStaircase& stairs = view.stairs;
    // All entered samples have passed, as after a long skip. Emptying here also keeps stale times
    // from wrapping round into the window.
    if (stairs.endTime <= view.now) {
        stairs.firstSlot = stairs.endSlot;
        stairs.firstLink = stairs.endLink;
        stairs.endTime = view.now;
        return;
    }
    // The newest slot is still in the window, so this ends.
    for (; view.position(stairs.firstSlot) < 0; ++stairs.firstSlot) {
        if (view.link(stairs.firstLink) == stairs.firstSlot) {
            ++stairs.firstLink;
        }
    }
}

// Needs expired slots gone, since it reads peaks by position. For peaks 5, 3, 2, 4 the 4 removes
// the links of 2 and 3, keeps the slot of 3 and reuses that of 2: the slots hold 5, 3, 4 and the
// links 5, 4.
void enterNewSamples(const View& view) {
    OrvixPeakStaircase& stairs = view.stairs;
    const uint32_t firstLink = stairs.firstLink;
    uint32_t endLink = stairs.endLink;
    uint32_t endSlot = stairs.endSlot;
    for (auto position = static_cast<int32_t>(stairs.endTime - view.now); position < kWindow; ++position) {
        const float peak = view.window[position];
        if (endLink != firstLink && peak > view.linkPeak(endLink - 1)) {
            // Replace the earliest link that is no larger. Its slot stays, as part of the rise to this peak.
            do {
                --endLink;
            } while (endLink != firstLink && view.linkPeak(endLink - 1) <= peak);
            endSlot = view.link(endLink) + 1;
        }
        view.time(endSlot) = static_cast<uint16_t>(view.now + position);
        view.link(endLink++) = endSlot++;
    }
    stairs.endLink = endLink;
    stairs.endSlot = endSlot;
    stairs.endTime = view.now + kWindow;
}

/// The position of the first overloaded slot from `first` to `last`; `last` is overloaded.
int32_t bisect(const View& view, const OrvixGainLine& line, uint32_t first, uint32_t last) {
    // `last` only ever moves to an overloaded slot, so the result is one too.
    while (first != last) {
        const uint32_t middle = first + (last - first) / 2;
        if (line.overloads(view.window, view.position(middle))) {
            last = middle;
        } else {
            first = middle + 1;
        }
    }
    return view.position(last);
}

}  // namespace

int32_t orvixPeakStaircaseFindOverload(OrvixPeakStaircase* staircase, const float* window, uint64_t now,
                                       OrvixGainLine line) {
    const View view{*staircase, window, now};
    dropExpired(view);
    enterNewSamples(view);

    // The newest sample is always a link, so the count is at least 1 and this cannot wrap below
    // zero.
    const uint32_t lastStep = staircase->endLink - staircase->firstLink - 1;
    uint32_t firstUnseen = staircase->firstSlot;
    // With 21 links the steps are 0, 1, 3, 9, 20. Leaving at `lastStep` beforehand keeps the
    // clamp's lower bound, `step + 1`, from passing its upper one.
    for (uint32_t step = 0;; step = std::clamp(step * kGallopFactor, step + 1, lastStep)) {
        const uint32_t slot = view.link(staircase->firstLink + step);
        if (line.overloads(window, view.position(slot))) {
            return bisect(view, line, firstUnseen, slot);
        }
        if (step == lastStep) {
            return kWindow;
        }
        firstUnseen = slot + 1;
    }
}
