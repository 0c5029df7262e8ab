/*
 * Both searches scan the chains in stored order and share one helper that checks the direction,
 * applies a test and copies the first match. They differ in the test and in the arguments that
 * they refuse before the scan.
 */
#include "common/config/QORAPOChainDefinition.h"

#include <algorithm>

#include "common/config/QORAPOLocation.h"

namespace {

template <typename Fits>
bool CopyFirstChain(const std::vector<QORAPOChain>& chains, bool isRender, QORAPOChain& out, Fits fits) {
    for (const QORAPOChain& chain : chains) {
        if (chain.isRender == isRender && fits(chain)) {
            out = chain;
            return true;
        }
    }
    return false;
}

bool IsDefinite(QORAPOChannelMask mask) {
    return mask != kChannelMaskNone && mask != kChannelMaskAny;
}

}  // namespace

bool QORAPOChainDefinition::FindByLocation(std::string_view location, QORAPOChain& out, bool isRender) const {
    // The search starts at index 1, which leaves out "PreKorm". Comparing with a string_view
    // compares the texts, not the pointers.
    if (std::find(kLocationNames.begin() + kLocationSFX, kLocationNames.end(), location) == kLocationNames.end()) {
        return false;
    }
    return CopyFirstChain(chains, isRender, out, [location](const QORAPOChain& chain) {
        return std::any_of(chain.processes.begin(), chain.processes.end(),
                           [location](const QORAPOProcessRef& process) { return process.instanceId == location; });
    });
}

bool QORAPOChainDefinition::FindByChannels(QORAPOChannelMask inputMask, QORAPOChannelMask outputMask, QORAPOChain& out,
                                           bool isRender) const {
    if (!IsDefinite(inputMask) || !IsDefinite(outputMask)) {
        return false;
    }
    return CopyFirstChain(chains, isRender, out, [=](const QORAPOChain& chain) {
        // A chain for stereo and 5.1 has mask 6: asking for 2 gives 2 and fits, asking for 8 gives
        // 0 and does not. A chain mask of kChannelMaskAny has every bit set and so fits each
        // definite request.
        return (chain.inputMask & inputMask) != 0 && (chain.outputMask & outputMask) != 0;
    });
}
