// Ear responses from a model of a head in a room, for the built-in tunings.
//
// The head is the structural model of C. P. Brown and R. O. Duda, "A structural model for binaural sound synthesis"
// (IEEE Transactions on Speech and Audio Processing 6(5), 1998): a rigid sphere for the interaural delay and the head
// shadow, and five pinna echoes. They fitted it to sources in front; a high-frequency loss for sources behind the pinna
// is our addition. The room adds the six first-order images of a box (Allen and Berkley, 1979).
#pragma once

#include <cstddef>
#include <span>

#include "engine/ambi/tuning/spatial_chunks.h"

constexpr uint32_t kAmbiModelRate = 48000;
constexpr size_t kAmbiModelTaps = 1024;

/// The sample at which the direct sound reaches the nearer ear.
constexpr size_t kAmbiModelOnset = 40;

/// Distances from the head, in metres. The listener sits midway between the side walls, which keeps left and right
/// mirror images of each other.
struct AmbiRoomModel {
    double speakerDistance;
    double sideWalls;
    double frontWall;
    double backWall;
    double floor;
    double ceiling;
    double reflectivity;  ///< Of pressure, in the middle frequencies; 0 for no room.
};

/// The left ear's response to a speaker in this direction, a unit vector. Its gain at low frequencies is 1. The right
/// ear's response is the left ear's to the direction with x negated.
void ambiModelLeftEar(const AmbiDirection& direction, const AmbiRoomModel& room, std::span<float, kAmbiModelTaps> taps);
