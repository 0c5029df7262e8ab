#include "engine/stages/vaeq/selection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/stages/vaeq.h"

namespace {

constexpr float kTenth = 0.1F;
constexpr float kReferenceUnit = 0.0001F;

/// The compensation factor at which the plain law holds; smaller ones scale it down, larger ones add to it.
constexpr float kNeutralFactor = 0.5F;

constexpr float kDynamicRangeDb[] = {20.0F, 14.0F, 12.0F};  // Wide, mid, narrow.
constexpr float kMixingSpl = 85.0F;                         // Content is balanced for this level: no boost.
constexpr float kQuietestSpl = 34.0F;                       // The strongest boost.
constexpr float kDbPerEntry = 3.0F;
constexpr auto kFlatEntry = static_cast<float>(kVaeqLfFlat);

/// The boost of the low table's entries falls along two lines: a steep one, then a shallow one.
struct BoostLine {
    float dbAtEntry0;
    float dbPerEntry;

    float boostAt(float entry) const { return dbAtEntry0 - dbPerEntry * entry; }
    float entryFor(float db) const { return std::floor((dbAtEntry0 - db) / dbPerEntry); }
};
constexpr BoostLine kStrongBoosts = {18.0F, 1.2F};
constexpr BoostLine kWeakBoosts = {7.55F, 0.45F};
constexpr float kFirstWeakEntry = 14.0F;
constexpr float kWeakestStrongBoostDb = 1.28F;
constexpr float kMostExtraBoostDb = 6.0F;

constexpr float kHearingLossLiftDb = 5.0F;
constexpr float kLeastPersonalLiftDb = 2.5F;
constexpr float kMostPersonalLiftDb = 8.0F;
constexpr float kMostLossCorrectedDb = 14.0F;
constexpr float kMostLossFittedDb = 20.0F;

constexpr VaeqProfile kFitWeights = {1.0348F, 1.0F, 0.8818F, 0.7305F, 0.5682F, 0.411F, 0.1557F, 0.0182F};

float roundHalfUp(float value) {
    return std::floor(value + 0.5F);
}

float boostOfEntry(float entry) {
    return entry < kFirstWeakEntry ? kStrongBoosts.boostAt(entry) : std::max(0.0F, kWeakBoosts.boostAt(entry));
}

float entryForBoost(float db) {
    return db >= kWeakestStrongBoostDb ? std::max(0.0F, kStrongBoosts.entryFor(db))
                                       : std::min(kFlatEntry, kWeakBoosts.entryFor(db));
}

/// A boost in dB, raised for a factor above the neutral one: doubled at most, and by no more than 6 dB.
float exaggerate(float db, float factor) {
    return db + 2.0F * (factor - kNeutralFactor) * std::min(db, kMostExtraBoostDb);
}

float listeningLevel(const OrvixVaeqSettings& settings, const VaeqListeningLevels& levels) {
    const float volumeDb = static_cast<float>(settings.volume) * kTenth;
    const float contentDb = volumeDb - kDynamicRangeDb[settings.contentDr] + kDynamicRangeDb[0];
    return (kMixingSpl - levels.target) + contentDb + levels.system;
}

/// The loss at the profiles' frequencies, relative to the test's middle point; the three points above it count.
VaeqProfile lossCurve(const OrvixVaeqSettings& settings) {
    constexpr size_t kAnchor = 3;
    const auto threshold = [&settings](size_t point) {
        return static_cast<float>(settings.hearingTest[point]) * kTenth -
               static_cast<float>(settings.refHearingTest[point]) * kReferenceUnit;
    };
    const float low = threshold(kAnchor + 1) - threshold(kAnchor);
    const float mid = threshold(kAnchor + 2) - threshold(kAnchor);
    const float top = threshold(kAnchor + 3) - threshold(kAnchor);
    return {0.0F, low, (low + mid) / 2.0F, mid, (mid + top) / 2.0F, top, top, top};
}

/// The weighted least-squares scale of a profile.
float scaleOnto(const VaeqProfile& loss, const VaeqProfile& profile) {
    float correlation = 0.0F;
    float energy = 0.0F;
    for (size_t i = 0; i < profile.size(); ++i) {
        correlation += kFitWeights[i] * profile[i] * loss[i];
        energy += kFitWeights[i] * profile[i] * profile[i];
    }
    return correlation / energy;
}

float misfit(const VaeqProfile& loss, const VaeqProfile& profile, float scale) {
    float sum = 0.0F;
    for (size_t i = 0; i < profile.size(); ++i) {
        const float error = kFitWeights[i] * (loss[i] - scale * profile[i]);
        sum += error * error;
    }
    return sum;
}

/// Half of the loss is made up at the neutral factor.
float personalLiftDb(float lossDb, float factor) {
    const float plain = std::max(std::min(lossDb, kMostLossCorrectedDb) / 2.0F, kLeastPersonalLiftDb);
    return std::min(factor <= kNeutralFactor ? 2.0F * factor * plain : exaggerate(plain, factor), kMostPersonalLiftDb);
}

size_t highEntry(size_t row, float liftDb) {
    return row * kVaeqHfColumns + static_cast<size_t>(roundHalfUp(kVaeqHfColumnsPerDb * liftDb));
}

}  // namespace

VaeqPersonalFit vaeqFitHearingTest(const OrvixVaeqSettings& settings, const VaeqRateTables& tables) {
    const VaeqProfile loss = lossCurve(settings);
    VaeqPersonalFit best{};
    float leastMisfit = std::numeric_limits<float>::infinity();
    for (size_t row = 1; row < tables.profiles.size(); ++row) {
        const float scale = scaleOnto(loss, tables.profiles[row]);
        if (const float error = misfit(loss, tables.profiles[row], scale); error < leastMisfit) {
            leastMisfit = error;
            best = {row, roundHalfUp(std::min(scale, kMostLossFittedDb))};
        }
    }
    return best;
}

size_t vaeqSelectLowEntry(const OrvixVaeqSettings& settings, const VaeqListeningLevels& levels) {
    const float plain =
        (std::clamp(listeningLevel(settings, levels), kQuietestSpl, kMixingSpl) - kQuietestSpl) / kDbPerEntry;
    const float factor = static_cast<float>(settings.lfCompensation) * kTenth;
    const float wanted = factor <= kNeutralFactor ? kFlatEntry - 2.0F * (kFlatEntry - plain) * factor
                                                  : entryForBoost(exaggerate(boostOfEntry(plain), factor));
    return static_cast<size_t>(roundHalfUp(std::max(wanted, entryForBoost(static_cast<float>(settings.maxLfGain)))));
}

size_t vaeqSelectHighEntry(const OrvixVaeqSettings& settings, const VaeqPersonalFit& fit) {
    if (settings.mode == kOrvixVaeqHearingLoss) {
        return highEntry(settings.hfCompensation, kHearingLossLiftDb);
    }
    return highEntry(fit.row, personalLiftDb(fit.lossDb, static_cast<float>(settings.hfCompensation) * kTenth));
}
