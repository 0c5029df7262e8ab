#include "engine/stages/vaeq/tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/dsp/biquad_design.h"

namespace {

constexpr double kTunedRate = 48000.0;

/// b0, b1, b2, a1, a2 at the tuned rate.
constexpr float kLowFilters[kVaeqLfEntries][5] = {
    {1.0191904F, -1.9813349F, 0.96278942F, -1.9816376F, 0.98167735F},
    {1.0176222F, -1.983273F, 0.96615249F, -1.9835075F, 0.9835403F},
    {1.0162579F, -1.9839878F, 0.96813494F, -1.984177F, 0.9842037F},
    {1.0148655F, -1.9849722F, 0.97043645F, -1.9851261F, 0.98514813F},
    {1.0133904F, -1.985947F, 0.97282338F, -1.9860713F, 0.98608959F},
    {1.0121561F, -1.9857693F, 0.97383821F, -1.9858736F, 0.98589003F},
    {1.0108F, -1.9858066F, 0.97520256F, -1.9858968F, 0.98591238F},
    {1.0096117F, -1.9857721F, 0.97631329F, -1.9858421F, 0.98585498F},
    {1.0081619F, -1.9859521F, 0.97791779F, -1.9860101F, 0.98602182F},
    {1.0071005F, -1.9842784F, 0.97730339F, -1.9843345F, 0.98434776F},
    {1.0056806F, -1.9852452F, 0.97966254F, -1.9852865F, 0.98530197F},
    {1.0044471F, -1.9842646F, 0.97990561F, -1.9842988F, 0.98431849F},
    {1.0030462F, -1.9845096F, 0.9815377F, -1.9845338F, 0.98455977F},
    {1.0015659F, -1.9841732F, 0.98267841F, -1.984187F, 0.98423046F},
    {1.0008663F, -0.99524409F, 0.0F, -0.99611038F, 0.0F},
    {1.0005628F, -0.99483389F, 0.0F, -0.99539667F, 0.0F},
    {1.0002626F, -0.99087512F, 0.0F, -0.99113768F, 0.0F},
    {1.0F, 0.0F, 0.0F, 0.0F, 0.0F},
    {0.99815053F, -1.9963011F, 0.99815053F, -1.9962976F, 0.99630445F},
};

/// A Butterworth high shelf.
struct Lift {
    double cornerHz;
    double strength = 1.0;  ///< The share of the nominal gain that the shelf gets.
};

/// From row 2 on, the corners fall by a fifth every three rows. Row 1 stands for a lift that begins so high that only
/// its foot is heard.
constexpr Lift kLifts[kVaeqHfRows] = {
    {16500.0, 0.0}, {16500.0, 0.2034768}, {11793.34}, {10302.43}, {9000.0}, {7862.224}, {6868.285},
    {6000.0},       {5241.483},           {4578.857}, {4000.0},
};

/// The shapes of hearing loss that select the lifts of the same rows.
constexpr Lift kLossShapes[kVaeqProfileRows] = {
    {13800.0, 0.0}, {13800.0, 0.473}, {11460.0}, {9520.0}, {7910.0}, {6570.0}, {5800.0}, {5130.0}, {4530.0}, {4000.0},
};
constexpr double kProfileHz[kVaeqProfilePoints] = {3000, 4000, 6000, 8000, 10000, 12000, 16000, 20000};

using Polynomial = std::array<double, 3>;

/// Carries a polynomial in 1/z to another rate through the bilinear transform, which warps next to nothing at the
/// low frequencies that these filters shape. `ratio` is the new rate over the old.
Polynomial atOtherRate(const Polynomial& p, bool firstOrder, double ratio) {
    const double atDc = p[0] + p[1] + p[2];
    if (firstOrder) {
        const double slope = (p[0] - p[1]) * ratio;
        return {atDc + slope, atDc - slope, 0.0};
    }
    const double slope = 2.0 * (p[0] - p[2]) * ratio;
    const double atNyquist = (p[0] - p[1] + p[2]) * ratio * ratio;
    return {atDc + slope + atNyquist, 2.0 * (atDc - atNyquist), atDc - slope + atNyquist};
}

/// The bass response hangs on the tiny sum of the three terms, so the last one takes up the others' rounding errors.
std::array<float, 3> roundKeepingSum(const Polynomial& p, double divisor) {
    const auto first = static_cast<float>(p[0] / divisor);
    const auto second = static_cast<float>(p[1] / divisor);
    const double rest = p[2] == 0.0 ? 0.0 : (p[0] + p[1] + p[2]) / divisor - first - second;
    return {first, second, static_cast<float>(rest)};
}

VaeqFilter lowFilter(size_t entry, double rate) {
    const auto& [b0, b1, b2, a1, a2] = kLowFilters[entry];
    if (rate == kTunedRate || entry == kVaeqLfFlat) {
        return {{b0, b1, b2}, {1.0F, a1, a2}};
    }
    const bool firstOrder = a2 == 0.0F;
    const Polynomial numerator = atOtherRate({b0, b1, b2}, firstOrder, rate / kTunedRate);
    const Polynomial denominator = atOtherRate({1.0, a1, a2}, firstOrder, rate / kTunedRate);
    return {roundKeepingSum(numerator, denominator[0]), roundKeepingSum(denominator, denominator[0])};
}

double angleOf(double hz, double rate) {
    return std::min(2.0 * hz / rate, 1.0) * std::numbers::pi;
}

OrvixBiquadDesign designLift(double cornerHz, double gainDb, double rate) {
    constexpr double kHighestCorner = 0.45;  // Of the rate; it matters at 32000 Hz only.
    if (gainDb == 0.0) {
        return kOrvixFlatBiquad;
    }
    const double w0 = angleOf(std::min(cornerHz, kHighestCorner * rate), rate);
    return orvixDesignHighShelf(std::cos(w0), std::sin(w0) / std::numbers::sqrt2, gainDb);
}

VaeqFilter highFilter(const Lift& lift, size_t column, double rate) {
    const double gainDb = lift.strength * static_cast<double>(column) / kVaeqHfColumnsPerDb;
    const auto [b0, b1, b2, a1n, a2n] = orvixRoundDesign(designLift(lift.cornerHz, gainDb, rate));
    return {{b0, b1, b2}, {1.0F, -a1n, -a2n}};
}

VaeqProfile profileOf(const Lift& shape, double rate) {
    const OrvixBiquadDesign oneDb = designLift(shape.cornerHz, shape.strength, rate);
    VaeqProfile profile;
    std::transform(std::begin(kProfileHz), std::end(kProfileHz), profile.begin(),
                   [&](double hz) { return static_cast<float>(orvixResponseDb(oneDb, std::cos(angleOf(hz, rate)))); });
    return profile;
}

VaeqRateTables buildTables(uint32_t rate) {
    VaeqRateTables tables{.rate = rate};
    for (size_t entry = 0; entry < tables.low.size(); ++entry) {
        tables.low[entry] = lowFilter(entry, rate);
    }
    for (size_t entry = 0; entry < tables.high.size(); ++entry) {
        tables.high[entry] = highFilter(kLifts[entry / kVaeqHfColumns], entry % kVaeqHfColumns, rate);
    }
    for (size_t row = 0; row < tables.profiles.size(); ++row) {
        tables.profiles[row] = profileOf(kLossShapes[row], rate);
    }
    return tables;
}

/// A rate's tables are built when it is first used.
template <uint32_t kRate>
const VaeqRateTables* tablesAt() {
    static const VaeqRateTables kTables = buildTables(kRate);
    return &kTables;
}

}  // namespace

const VaeqRateTables* vaeqFindRateTables(uint32_t rate) {
    switch (rate) {
        case 32000:
            return tablesAt<32000>();
        case 44100:
            return tablesAt<44100>();
        case 48000:
            return tablesAt<48000>();
        default:
            return nullptr;
    }
}
