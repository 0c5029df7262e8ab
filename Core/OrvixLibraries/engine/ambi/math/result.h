// Result codes of the spatial renderer.
#pragma once

#include <cstdint>

/// 0 is success; every failure is negative.
using QorAmbiResult = int32_t;

constexpr QorAmbiResult kAmbiOk = 0;
constexpr QorAmbiResult kAmbiBadRoomWord = -1;
constexpr QorAmbiResult kAmbiLayoutTooLarge = -2;
constexpr QorAmbiResult kAmbiNullPointer = -8;
constexpr QorAmbiResult kAmbiBadSampleRate = -9;
constexpr QorAmbiResult kAmbiBadLength = -10;  ///< Block size, FFT order or resampling length.
constexpr QorAmbiResult kAmbiBadLineCount = -11;
constexpr QorAmbiResult kAmbiBadSection = -13;  ///< A biquad section that cannot be moved to the device rate, or run.
constexpr QorAmbiResult kAmbiSameBuffer = -15;
constexpr QorAmbiResult kAmbiMisaligned = -16;
constexpr QorAmbiResult kAmbiNotInTuning = -17;  ///< The tuning lacks the filter set or the upmix.
constexpr QorAmbiResult kAmbiNoFilterSet = -19;
constexpr QorAmbiResult kAmbiAlreadyInitialised = -24;
constexpr QorAmbiResult kAmbiBadChunkSize = -25;  ///< A chunk is too short for its contents, or leaves its parent.
constexpr QorAmbiResult kAmbiBadCount = -26;
constexpr QorAmbiResult kAmbiOutOfRange = -31;
constexpr QorAmbiResult kAmbiReverbSetUpFailed = -32;
constexpr QorAmbiResult kAmbiBadInputCount = -34;
constexpr QorAmbiResult kAmbiBadUpmixLayout = -35;
constexpr QorAmbiResult kAmbiBadType = -37;  ///< A wrong tag, filter-set number or device kind.
constexpr QorAmbiResult kAmbiBadVersion = -38;
constexpr QorAmbiResult kAmbiEmptyDeviceTuning = -39;
constexpr QorAmbiResult kAmbiNotInitialised = -41;
constexpr QorAmbiResult kAmbiBadFloat = -43;  ///< Infinite, NaN or subnormal.

/// Leaves the calling function with the result of `call` unless that is success.
#define AMBI_RETURN_IF_FAILED(call)                                           \
    do {                                                                      \
        if (const QorAmbiResult ambiResult = (call); ambiResult != kAmbiOk) { \
            return ambiResult;                                                \
        }                                                                     \
    } while (false)
