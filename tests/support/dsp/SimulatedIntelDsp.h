#pragma once

#include <set>

#include "support/dsp/SimulatedDsp.h"

namespace test {

/// Opening an MTL DSP takes the library 2.5 s.
enum class IntelPlatform { kCml, kTglV1, kAdl, kMtl, kUnknown };

struct IntelDspOptions {
    IntelPlatform platform = IntelPlatform::kTglV1;
    bool acx = false;
    /// Without an answer to the offload-pin query, the library must try the streaming pins one by one.
    bool answersPinQuery = true;
    /// Whether anyone has created the change event.
    bool changeEvent = true;
};

/// An Intel Smart Sound Technology DSP, with the audio service's change event. Its module, "Orvix" 1.2.3, comes second
/// in the list. Blocks 17 and 18 hold the versions 4.3.2.4000000000 and 7.8.9.
///
/// Other requests: "pin?", "acx?", "version@1" and "modules@1" (with the pin), "event+", "event-", "instantiated?",
/// "state?", and "state=1" or "state=0". "/0" after a name means that its SetDefault or request byte was 0, not 1.
class SimulatedIntelDsp : public SimulatedDsp {
public:
    SimulatedIntelDsp(AudioMachine& machine, SimulatedDevice& endpoint, const IntelDspOptions& dspOptions);

    HRESULT HandleWaveFilter(KsCall& call);
    HRESULT HandlePinQuery(KsCall& call);

    /// Whether the change event was set since the last call.
    bool TakeChangeSignal();
    /// The events that the driver was given and that were not taken back.
    size_t RegisteredEvents() const;

    std::set<uint32_t> answeringPins = {SimulatedTopology::kOffloadPin};
    uint8_t apiVersion = 2;  ///< Its feature bits are 0x15.

private:
    /// A request with the ACX wrapping taken off.
    struct Request {
        uint32_t id;
        bool set;
        std::span<const uint8_t> fields;
        std::span<const uint8_t> input;
    };

    HRESULT HandleAudioModule(KsCall& call);
    HRESULT HandlePostProcessing(KsCall& call, std::span<const uint8_t> inner);
    HRESULT HandleModule(KsCall& call, const Request& request);
    HRESULT TakeEvent(const Request& request);
    Bytes ModuleList() const;

    const IntelDspOptions options;
    UniqueHandle changeEvent;
    std::multiset<uint64_t> registeredEvents;
    uint8_t moduleState = 0;
};

/// Gives `endpoint` a topology with such a DSP behind it, which lives as long as the machine. A test of the built DLL
/// loads that first, or it will not find the change event.
SimulatedIntelDsp& AddIntelDsp(AudioMachine& machine, SimulatedDevice& endpoint, const IntelDspOptions& options = {});

}  // namespace test
