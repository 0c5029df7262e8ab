#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/config/QORAPOChannelMask.h"
#include "common/values/QORVEKValueList.h"

/// One process of the processing library within a chain.
struct QORAPOProcessRef {
    std::string techId;
    std::string instanceId;  ///< The name of the APO slot in which it runs.
    std::string hook;
};

/// The processes that run for some channel layouts.
struct QORAPOChain {
    QORAPOChannelMask inputMask = kChannelMaskAny;
    QORAPOChannelMask outputMask = kChannelMaskAny;
    std::string inputText = "Any";  ///< As the configuration file has it.
    std::string outputText = "Any";
    bool isRender = true;
    std::vector<QORAPOProcessRef> processes;
    QORVEKValueList controls;
};

/// The chains of one operating mode. A search copies the first chain that fits to `out`, or answers false and leaves
/// it.
struct QORAPOChainDefinition {
    /// A chain with a process in that slot; `location` is one of the slot names, "PreKorm" excepted.
    bool FindByLocation(std::string_view location, QORAPOChain& out, bool isRender) const;
    /// A chain that shares a layout with each mask. Asking for no layout or for any finds nothing.
    bool FindByChannels(QORAPOChannelMask inputMask, QORAPOChannelMask outputMask, QORAPOChain& out,
                        bool isRender) const;

    std::vector<QORAPOChain> chains;  ///< In the order of the file.
};
