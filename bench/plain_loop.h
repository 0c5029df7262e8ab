// The yardstick for filters and the chain: biquads as a textbook writes them, one after the other.
#pragma once

#include <array>
#include <span>
#include <vector>

namespace bench {

/// b0, b1, b2 and the negated a1, a2.
using Coefficients = std::array<float, 5>;

/// Peaks and dips of 3 dB, spread over the audible range at 48000 Hz.
std::vector<Coefficients> PeakingSections(size_t count);

class PlainLoop {
public:
    enum Form { kDirect, kTransposed };

    PlainLoop(Form sectionForm, std::span<const Coefficients> coefficients);

    void Process(std::span<float> block);

private:
    struct Section {
        Coefficients coefficients;
        std::array<float, 4> state{};
    };

    Form form;
    std::vector<Section> sections;
};

}  // namespace bench
