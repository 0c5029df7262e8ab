// The XML configuration file: loaded in each of the ways, then searched and read as the object model does.
#include <gtest/gtest.h>

#include "common/config/QORAPOConfigurationFile.h"

namespace {

using File = QORAPOConfigurationFile;

void CheckControls(const QORVEKValueList& controls) {
    for (const auto& [name, control] : controls) {
        EXPECT_FALSE(name.empty());
        // Comparing addresses shows that the search by name leads to this very element and not to
        // another of the same name.
        EXPECT_EQ(controls.Find(name), &control);
        EXPECT_TRUE(name.ends_with(control.GetShortName()));
        // The results don't matter. The calls make the conversions run on whatever text the file
        // gave.
        control.GetInt();
        control.GetWName();
        control.GetWString();
    }
}

void CheckChains(const QORAPOChainDefinition& definition) {
    for (const QORAPOChain& chain : definition.chains) {
        // This has to be an ASSERT, because processes[0] is read below.
        ASSERT_FALSE(chain.processes.empty());
        CheckControls(chain.controls);
        QORAPOChain found;
        // Several chains may share a location or channel masks, so the search may return another
        // chain than this one. Only the direction has to match. The second search runs only when
        // the first finds nothing.
        if (definition.FindByLocation(chain.processes[0].instanceId, found, chain.isRender) ||
            definition.FindByChannels(chain.inputMask, chain.outputMask, found, chain.isRender)) {
            EXPECT_EQ(found.isRender, chain.isRender);
        }
    }
}

/// A mode that was accepted can be found again, under the identifier that its settings are stored by.
void CheckMode(const File& file, const QORAPOOperatingMode& mode) {
    EXPECT_TRUE(mode.GetId().IsValid());
    QORAPOOperatingMode found;
    file.FindOperatingMode(mode.GetId(), found);
    // A search that left `found` untouched would show up here as a different key.
    EXPECT_EQ(found.GetId().MakeKey(), mode.GetId().MakeKey());
    file.FindOperatingModeForDevice(mode.GetId(), found);
    EXPECT_TRUE(found.GetId().speaker.Equals(mode.GetId().speaker));

    CheckControls(mode.GetControls());
    // A control that is not public must still be among those that are loaded.
    for (const auto& [name, control] : mode.GetNonPublicControls()) {
        EXPECT_NE(mode.GetLoadControls().Find(name), nullptr);
    }
    CheckChains(mode.GetChainDefinition());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::pair<uint32_t, uint32_t> kLoads[] = {
        {File::kEndpointModes, File::kAllLocations},
        {File::kEndpointModes, kLocationEFX},
        {File::kDspModes, File::kAllLocations},
    };
    // One object takes all three loads in turn, so each starts from what the one before it left
    // behind.
    File file;
    for (const auto& [type, location] : kLoads) {
        // The input need not be valid XML, so the result of loading is not checked. Whatever the
        // object holds afterwards must still be consistent.
        file.LoadFromText({reinterpret_cast<const char*>(data), size}, type, location);
        CheckControls(file.GetProperties());
        for (const auto& mode : file.GetOperatingModes()) {
            CheckMode(file, *mode);
        }
    }
    return 0;
}
