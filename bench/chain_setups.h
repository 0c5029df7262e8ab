// Engine instances as the chain cases use them, through orvix.h alone.
#pragma once

#include <memory>
#include <vector>

#include "engine/orvix.h"
#include "harness.h"
#include "support/signals.h"

namespace bench {

/// Plays planar floats, a block for each call.
class Player {
public:
    /// Stereo with the default settings.
    static Player Default(uint32_t rate);
    /// 7.1 to binaural, with every stage enabled in its dearest form and every filter at its largest size.
    static Player EveryStage(uint32_t rate);

    template <typename T>
    void Set(OrvixParamId id, const T& value) {
        Require(orvixSetParam(instance.get(), id, &value) == kOrvixOk, "the engine takes id " + std::to_string(id));
    }

    /// Each answers the time that the engine took. The noise peaks at half of full scale and differs between channels.
    Nanoseconds PlayNoise();
    Nanoseconds PlaySilence();

    /// Of the last block.
    test::Samples Output() const { return output; }

private:
    Player(uint32_t rate, OrvixSpeakerMask mask);
    Nanoseconds Play();

    std::unique_ptr<OrvixInstance, decltype(&orvixDestroy)> instance{nullptr, orvixDestroy};
    test::Signal input;   ///< One channel after the other.
    test::Signal output;  ///< Left, then right.
    uint32_t noiseSeed = 0;
};

}  // namespace bench
