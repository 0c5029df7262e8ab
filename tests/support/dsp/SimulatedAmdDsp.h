#pragma once

#include "support/dsp/SimulatedDsp.h"

namespace test {

/// An AMD audio co-processor. Its only other request is "probe". A read of block 0 gives the 208 bytes last written,
/// at first zeros, and the version 3.-1.40.500.
class SimulatedAmdDsp : public SimulatedDsp {
public:
    SimulatedAmdDsp(AudioMachine& machine, SimulatedDevice& endpoint) : SimulatedDsp(machine, endpoint) {}

    HRESULT Handle(KsCall& call);

    bool present = true;  ///< What the probe is told.

private:
    Bytes ReadBlock(uint32_t id) const;
};

/// Gives `endpoint` a topology with such a DSP behind it, which lives as long as the machine.
SimulatedAmdDsp& AddAmdDsp(AudioMachine& machine, SimulatedDevice& endpoint);

}  // namespace test
