#include "engine/ambi/tuning/head_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

constexpr double kSpeedOfSound = 343.0;
constexpr double kHeadRadius = 0.0875;
constexpr double kSamplesPerMetre = kAmbiModelRate / kSpeedOfSound;

// Head shadow: a shelf whose high-frequency gain goes from 2, facing the ear, down to its least 150 degrees away.
constexpr double kShadowCornerHz = kSpeedOfSound / (pi * kHeadRadius);
constexpr double kDeepestShadowGain = 0.1;
constexpr double kDeepestShadowAngle = pi * 150 / 180;

/// An echo comes swing * cos(azimuth / 2) * sin(elevationRate * (90 degrees - elevation)) + offset samples late.
struct PinnaEcho {
    double gain;
    double swing;
    double offset;
    double elevationRate;
};
constexpr PinnaEcho kPinnaEchoes[] = {
    {0.5, 1, 2, 1}, {-1, 5, 4, 0.5}, {0.5, 5, 7, 0.5}, {-0.25, 5, 11, 0.5}, {0.25, 5, 13, 0.5}};
constexpr double kPinnaEchoRate = 44100;  ///< The rate at which that table counts samples.

/// At full strength the echoes colour music by more than 10 dB, and the listener's own pinnae add to that.
constexpr double kPinnaEchoStrength = 0.3;

// A source straight behind loses this much above the corner.
constexpr double kRearShadowGain = 0.45;
constexpr double kRearShadowCornerHz = 4000;

// Surfaces swallow the highs, and the lows are kept out of the reflections so that the bass stays even.
constexpr double kReflectionLowCornerHz = 250;
constexpr double kReflectionHighCornerHz = 5000;

constexpr int kImpulseHalfWidth = 8;  ///< Samples on either side of an impulse that falls between two.

/// Room for one arrival: its impulses, and the tails of its filters down to -70 dB.
using Arrival = std::array<double, 256>;

/// In metres from the centre of the head, on the axes of AmbiDirection.
struct Position {
    double x, y, z;

    double distance() const { return std::sqrt(x * x + y * y + z * z); }
};

/// Between the left ear's axis and the source.
double incidenceAngle(const Position& source) {
    return std::acos(-source.x / source.distance());
}

/// Samples after the sound would have passed the centre: straight to the near side, around the sphere to the far side.
double headDelay(double incidence) {
    return kHeadRadius * kSamplesPerMetre * (incidence < pi / 2 ? -std::cos(incidence) : incidence - pi / 2);
}

/// A windowed sinc with unit sum.
void addImpulse(Arrival& arrival, double time, double gain) {
    const auto whole = static_cast<int>(time);
    const double fraction = time - whole;
    if (fraction == 0) {
        arrival[whole] += gain;
        return;
    }
    std::array<double, 2 * kImpulseHalfWidth> pulse;
    double sum = 0;
    for (int i = 0; i < 2 * kImpulseHalfWidth; ++i) {
        // The sine of the sinc only changes its sign from tap to tap, and the normalisation takes out its size.
        const double offset = i + 1 - kImpulseHalfWidth - fraction;
        const double window = 1 - offset * offset / (kImpulseHalfWidth * kImpulseHalfWidth);
        pulse[i] = (i % 2 == 0 ? 1 : -1) * window * window / offset;
        sum += pulse[i];
    }
    for (int i = 0; i < 2 * kImpulseHalfWidth; ++i) {
        arrival[whole + 1 - kImpulseHalfWidth + i] += gain * pulse[i] / sum;
    }
}

/// (lowGain + highGain s / w) / (1 + s / w) through the bilinear transform.
void applyShelf(Arrival& arrival, double cornerHz, double lowGain, double highGain) {
    const double k = pi * cornerHz / kAmbiModelRate;
    const double b0 = (lowGain * k + highGain) / (k + 1);
    const double b1 = (lowGain * k - highGain) / (k + 1);
    const double a1 = (k - 1) / (k + 1);
    double state = 0;
    for (double& sample : arrival) {
        const double x = sample;
        sample = b0 * x + state;
        state = b1 * x - a1 * sample;
    }
}

void addPinnaEchoes(Arrival& arrival, double time, const Position& source) {
    const double fromZenith = std::acos(source.y / source.distance());
    const double frontness = std::cos(std::atan2(std::abs(source.x), -source.z) / 2);
    for (const PinnaEcho& echo : kPinnaEchoes) {
        const double delay = echo.swing * frontness * std::sin(echo.elevationRate * fromZenith) + echo.offset;
        addImpulse(arrival, time + delay * kAmbiModelRate / kPinnaEchoRate, echo.gain * kPinnaEchoStrength);
    }
}

/// What the left ear makes of an impulse from `source` that reaches it at `time`.
Arrival hear(const Position& source, double time) {
    Arrival arrival{};
    addImpulse(arrival, time, 1);
    addPinnaEchoes(arrival, time, source);

    const double shadow = (1 + kDeepestShadowGain / 2) +
                          (1 - kDeepestShadowGain / 2) * std::cos(incidenceAngle(source) / kDeepestShadowAngle * pi);
    applyShelf(arrival, kShadowCornerHz, 1, shadow);
    if (source.z > 0) {
        applyShelf(arrival, kRearShadowCornerHz, 1, 1 - (1 - kRearShadowGain) * source.z / source.distance());
    }
    return arrival;
}

/// Adds the sound from `source` that would pass the centre of the head at `centreTime`.
void addPath(std::span<double> response, const Position& source, double centreTime, double gain, bool reflected) {
    const double time = centreTime + headDelay(incidenceAngle(source));
    const size_t start = static_cast<size_t>(time) - kImpulseHalfWidth;
    Arrival arrival = hear(source, time - static_cast<double>(start));
    if (reflected) {
        applyShelf(arrival, kReflectionLowCornerHz, 0, 1);
        applyShelf(arrival, kReflectionHighCornerHz, 1, 0);
    }
    for (size_t i = 0; i < arrival.size() && start + i < response.size(); ++i) {
        response[start + i] += gain * arrival[i];
    }
}

std::array<Position, 6> imagesOf(const Position& p, const AmbiRoomModel& room) {
    return {{
        {-2 * room.sideWalls - p.x, p.y, p.z},
        {2 * room.sideWalls - p.x, p.y, p.z},
        {p.x, -2 * room.floor - p.y, p.z},
        {p.x, 2 * room.ceiling - p.y, p.z},
        {p.x, p.y, -2 * room.frontWall - p.z},
        {p.x, p.y, 2 * room.backWall - p.z},
    }};
}

}  // namespace

void ambiModelLeftEar(const AmbiDirection& direction, const AmbiRoomModel& room,
                      std::span<float, kAmbiModelTaps> taps) {
    const double distance = room.speakerDistance;
    const Position speaker{direction.x * distance, direction.y * distance, direction.z * distance};
    const double centreTime = kAmbiModelOnset - headDelay(incidenceAngle({-std::abs(speaker.x), speaker.y, speaker.z}));

    std::array<double, kAmbiModelTaps> response{};
    addPath(response, speaker, centreTime, 1, false);
    if (room.reflectivity > 0) {
        for (const Position& image : imagesOf(speaker, room)) {
            const double delay = (image.distance() - distance) * kSamplesPerMetre;
            addPath(response, image, centreTime + delay, room.reflectivity * distance / image.distance(), true);
        }
    }

    // Tails end 180 dB down, so that no later product of a tap falls into the subnormal range.
    constexpr double kSilence = 1e-9;
    std::transform(response.begin(), response.end(), taps.begin(),
                   [](double tap) { return std::abs(tap) < kSilence ? 0.0F : static_cast<float>(tap); });
}
