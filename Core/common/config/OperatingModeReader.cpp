/*
 * Builds one operating mode in a single pass over the children of its element: controls go to the
 * mode's lists, and the admitted chains are read with their channel masks and processes. One set
 * of slot flags accumulates over all those chains. The identifier is looked up only after the
 * pass, because its controls may stand anywhere among the children.
 */
#include "common/config/OperatingModeReader.h"

#include <utility>

#include "common/config/QORAPOConfigurationFile.h"
#include "common/config/XmlElements.h"

namespace {

using tinyxml2::XMLElement;

bool IsChainForLocation(const XMLElement& element, uint32_t location) {
    // This value equals kLocationPreKorm, so that slot cannot be asked for alone. Location 2, in
    // contrast, admits only "chain_v2" elements whose position is exactly "MFX".
    if (location == QORAPOConfigurationFile::kAllLocations) {
        return IsNamed(element, "chain") || IsNamed(element, "chain_v2");
    }
    const char* position = location < kLocationCount ? kLocationNames[location] : "Invalid APO location!";
    return IsNamed(element, "chain_v2") && GetAttribute(element, "position") == position;
}

void ReadChannels(std::string_view list, std::string& text, QORAPOChannelMask& mask) {
    // An empty or absent list keeps the chain's default, which fits any layout. A list of unknown
    // names gives kChannelMaskNone instead, which no channel search matches.
    if (!list.empty()) {
        text = list;
        mask = ParseChannelMask(list);
    }
}

/// A process without a technology is left out, but its slot counts all the same.
void ReadProcess(const XMLElement& element, QORAPOChain& chain, QORAPOSlotFlags& slots) {
    QORAPOProcessRef process = {.techId = std::string(GetAttribute(element, "tech_id")),
                                .instanceId = std::string(GetAttribute(element, "instance_id")),
                                .hook = std::string(GetAttribute(element, "hook"))};
    // The flags must be set before the move below, which gives away the strings of the process.
    slots.hasEFX |= process.instanceId == kSlotEFX;
    slots.hasMFX |= process.instanceId == kSlotMFX;
    slots.hasSFX |= process.instanceId == kSlotSFX;
    slots.hasEFX51 |= process.instanceId == kSlotEFX51;
    if (!process.techId.empty()) {
        chain.processes.push_back(std::move(process));
    }
}

QORAPOChain ReadChain(const XMLElement& element, QORAPOSlotFlags& slots) {
    QORAPOChain chain;
    // Anything but "capture", a missing type included, makes a render chain.
    chain.isRender = !HasKeyword(element, "type", "capture");
    ReadChannels(GetAttribute(element, "input"), chain.inputText, chain.inputMask);
    ReadChannels(GetAttribute(element, "output"), chain.outputText, chain.outputMask);
    ForEachChild(element, [&](const XMLElement& child) {
        if (IsNamed(child, "process")) {
            ReadProcess(child, chain, slots);
        } else if (IsNamed(child, "control")) {
            ReadControl(child, chain.controls);
        }
    });
    return chain;
}

}  // namespace

std::shared_ptr<QORAPOOperatingMode> ReadOperatingMode(const XMLElement& element, uint32_t location) {
    auto mode = std::make_shared<QORAPOOperatingMode>();
    mode->SetAutoMic(HasKeyword(element, "auto_mic", "true"));

    QORAPOSlotFlags slotsSoFar;
    ForEachChild(element, [&](const XMLElement& child) {
        if (IsNamed(child, "control")) {
            ReadControl(child, mode->GetControls());
            if (!HasKeyword(child, "public", "true")) {
                ReadControl(child, mode->GetNonPublicControls());
            }
        } else if (IsChainForLocation(child, location)) {
            // A chain without a kept process is dropped, yet its flags stay in slotsSoFar. If the
            // first chain has only an EFX process without a technology and the second one is kept,
            // the mode reports EFX.
            if (QORAPOChain chain = ReadChain(child, slotsSoFar); !chain.processes.empty()) {
                mode->GetChainDefinition().chains.push_back(std::move(chain));
                mode->SetSlots(slotsSoFar);
            }
        }
    });

    if (!mode->GetId().ReadFrom(mode->GetControls())) {
        return nullptr;
    }
    mode->GetNonPublicControls().RemoveNames({.names = {mode->GetId().mode.name, mode->GetId().speaker.name}});
    mode->GetLoadControls() = mode->GetControls();
    return mode;
}
