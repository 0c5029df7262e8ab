#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "QOR_APO_Controller/dsp/DspDriverAccess.h"

/// The wave filter behind an endpoint, and those of its pins through which the post-processing module may answer.
struct IsstPinCandidates {
    ComPtr<IKsControl> filter;
    std::set<uint32_t> pinIds;  ///< May be empty.
};

/// Walks the endpoint's topology and asks each filter on the way for its offload pin. If one of them does not tell,
/// every streaming pin on the signal path is a candidate too. A failure to reach the endpoint's topology is passed on;
/// every later one is E_FAIL.
HRESULT FindOffloadPins(const std::wstring& deviceId, IsstPinCandidates& candidates);
