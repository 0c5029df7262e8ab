/*
 * Turns the settings into a broadband gain and one biquad for each section. wantedLevels gives the
 * dB level for every band and shelf, referenceLevel picks the middle that the broadband gain takes
 * over, and geqDesign spreads the differences over the sections through the compensation matrix.
 * geqSortedOrder serves both this middle and the order of a sweep.
 */
#include "engine/stages/geq/design.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using SectionLevels = std::array<float, kGeqMaxSections>;

SectionLevels wantedLevels(const GeqSettings& settings, const GeqRateTables& tables) {
    const size_t bands = tables.shapes.size() - kGeqShelves;
    SectionLevels db{};
    if (settings.enable == 0) {
        return db;
    }
    std::transform(settings.bandGains.begin(), settings.bandGains.begin() + bands, db.begin(),
                   [](float gain) { return 20.0F * std::log10(gain); });

    float& lowShelf = db[bands];
    float& highShelf = db[bands + 1];
    // At 32 kHz the ten-band EQ stops at band 8, so the high shelf follows that one and not band
    // 9.
    const size_t top = tables.topBand;
    if (settings.bandType == kOrvixGeqShelvesFollowEdge) {
        lowShelf = db[0];
        highShelf = db[top];
    } else if (settings.bandType == kOrvixGeqShelvesFollowLower) {
        lowShelf = std::min(db[0], db[1]);
        highShelf = std::min(db[top], db[top - 1]);
    }
    return db;
}

/// One place above the bands' median, since the shelves count towards the middle. Tunings rely on that.
float referenceLevel(const SectionLevels& db, size_t sections) {
    const GeqOrder order = geqSortedOrder({db.data(), sections - kGeqShelves});
    // With ten bands at 0, 1, ... 9 dB this averages places 5 and 6 to 5.5 dB, where the median is
    // 4.5. With five bands both indexes are 3.
    return (db[order[(sections - 1) / 2]] + db[order[sections / 2]]) / 2.0F;
}

}  // namespace

GeqDesign geqDesign(const GeqSettings& settings, const GeqRateTables& tables) {
    const size_t sections = tables.shapes.size();
    const SectionLevels wanted = wantedLevels(settings, tables);
    const float reference = referenceLevel(wanted, sections);

    GeqDesign design{.gain = std::pow(10.0F, reference / 20.0F) * settings.inputGain, .entryDb = {reference}};
    for (size_t section = 0; section < sections; ++section) {
        float& db = design.entryDb[section + 1];
        for (size_t i = 0; i < sections; ++i) {
            if (i <= tables.topBand || i >= sections - kGeqShelves) {
                // The matrix allows for neighbours that leak into each other. With all bands at 6
                // dB and shelves that follow the edge, every difference is 0: the sections stay
                // flat and the gain alone gives the 6 dB.
                db += (wanted[i] - reference) * tables.compensation[section][i];
            }
        }
        design.coeffs[section] = orvixRoundDesign(geqDesignSection(tables.shapes, section, db));
    }
    return design;
}

// A shell sort: what it does with equal keys decides the order of a sweep.
GeqOrder geqSortedOrder(std::span<const float> keys) {
    // Takes at most kGeqMaxEntries keys; places past the last key mean nothing. Keys {2, 2, 2, 2,
    // 1} give 4, 1, 2, 3, 0, since the pass with gap 4 swaps the first and the last, whereas a
    // stable sort would give 4, 0, 1, 2, 3.
    GeqOrder order;
    std::iota(order.begin(), order.end(), uint8_t{0});
    for (const size_t gap : {4, 1}) {
        for (size_t i = gap; i < keys.size(); ++i) {
            for (size_t j = i; j >= gap && keys[order[j - gap]] > keys[order[j]]; j -= gap) {
                std::swap(order[j - gap], order[j]);
            }
        }
    }
    return order;
}
