#pragma once

#include "dynamics_support.h"
#include "engine/stages/lc/lc.h"

namespace test {

/// A loudness control at 48000 Hz with a delay of one block, the fastest preset and no limiter.
class Leveller {
public:
    explicit Leveller(uint32_t channels = 2) : block(orvixLcGetSize(&channels)) {
        EXPECT_EQ(orvixLcCreate(&stage, block.Get(), nullptr, &channels), kOrvixOk);
        orvixLcSetRate(stage, 48000);
        orvixLcSetLookAhead(stage, 0);
        orvixLcSetLimiterEnable(stage, 0);
        orvixLcSetPreset(stage, 2);
    }

    std::vector<Signal> Run(std::vector<Signal> channels) {
        Signal scratch(orvixLcGetScratchSize(&stage->channels) / sizeof(float));
        std::vector<float*> buffers(channels.size());
        for (size_t start = 0; start + kOrvixLcBlock <= channels[0].size(); start += kOrvixLcBlock) {
            std::transform(channels.begin(), channels.end(), buffers.begin(), [&](Signal& c) { return &c[start]; });
            EXPECT_EQ(orvixLcProcess(stage, buffers.data(), buffers.data(), static_cast<int32_t>(buffers.size()),
                                     kOrvixLcBlock, scratch.data()),
                      kOrvixOk);
        }
        return channels;
    }

    /// Plays the signal over and over for `seconds`, and gives the last turn's output.
    std::vector<Signal> Settle(const std::vector<Signal>& channels, size_t seconds) {
        for (size_t played = 0; played < seconds * stage->sampleRate; played += channels[0].size()) {
            Run(channels);
        }
        return Run(channels);
    }

    CallerBlock block;
    OrvixLc* stage = nullptr;
};

}  // namespace test
