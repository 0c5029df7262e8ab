// An engine instance as a host sees it, through orvix.h alone.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/orvix.h"
#include "support/signals.h"

namespace test {

using Channels = std::vector<Signal>;

inline constexpr size_t kBlock = kOrvixBlockFrames;
inline constexpr uint32_t kRates[] = {32000, 44100, 48000, 88200, 96000, 176400, 192000};

class Engine {
public:
    /// Set up in the host's order. Framing is off unless asked for, so that a block's output comes back at once.
    explicit Engine(uint32_t rate = 48000, OrvixSpeakerMask mask = kOrvixMaskStereo, bool framing = false);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() { orvixDestroy(instance); }

    template <typename T>
    OrvixResult TrySet(OrvixParamId id, const T& value) {
        return orvixSetParam(instance, id, &value);
    }

    template <typename T>
    void Set(OrvixParamId id, const T& value) {
        EXPECT_EQ(TrySet(id, value), kOrvixOk) << std::hex << id;
    }

    template <typename T = uint32_t>
    T Get(OrvixParamId id) {
        T value{};
        EXPECT_EQ(orvixGetParam(instance, id, &value), kOrvixOk) << std::hex << id;
        return value;
    }

    /// Turns off what colours the sound or moves its level by default; the chain is then a delay that clips at 1.
    void MakeLinear();

    /// Planar floats, in one call. `out` gets the output channels.
    OrvixResult TryProcess(Channels in, Channels* out);
    Channels Process(const Channels& in);

    /// The same signal on every input channel.
    Channels ProcessOnAll(const Signal& signal);

    /// From all inputs to one output, once the chain has settled.
    double GainDb(double hz, size_t channel = 0);

    OrvixInstance* instance = nullptr;
};

template <typename T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// One section that only scales by `gain`, as the words of a cascade record.
void WriteGainCascade(int32_t* cascade, double gain);

/// Both channels scale by `gain`; no FIR.
OrvixAeqRecord AeqGainRecord(double gain);

/// Distortion prevention with one low-pass analysis band and one all-pass cut band, at every rate.
OrvixDpRecord PlainDistortionPrevention();

}  // namespace test
