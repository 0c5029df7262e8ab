/*
 * Turns control values into tuning blobs, with a 44100 Hz and a 48000 Hz engine for each slot.
 * Apply sets a control in both engines of the slots that accept it, and the export methods write
 * the engines' tuning to the property store. Engines keep their controls between calls, so Reset
 * and Apply must bring them to the wanted state before an export. Nothing here updates `held`.
 */
#include "QOR_APO_Controller/endpoint/HostEngines.h"

#include <algorithm>
#include <optional>

#include "common/values/TextConversions.h"
#include "qor-orvix-util/QORTech_Orvix.h"
#include "qor-orvix-util/controls/ControlCatalogue.h"

namespace {

constexpr uint32_t kStreamChannels = 8;  ///< The stream effect comes before the downmix.
constexpr uint32_t kMixChannels = 2;

std::unique_ptr<QORTech_Orvix> MakeEngine(QORAPOLocation slot, QORAPOSampleRate rate) {
    auto engine = std::make_unique<QORTech_Orvix>(kLocationNames[slot], "QOR Orvix");
    engine->SetFormat(slot == kLocationSFX ? kStreamChannels : kMixChannels, rate);
    return engine;
}

std::vector<uint8_t> ExportTuning(QORTech_Orvix& engine) {
    std::vector<uint8_t> blob;
    engine.ExportTuning(blob);
    return blob;
}

/// The slot that a control's full name confines it to.
std::optional<QORAPOLocation> SlotOf(const std::string& name) {
    // The mark is found anywhere in the name, and the first match in this order wins.
    if (Contains(name, "MFX:")) {
        return kLocationMFX;
    }
    if (Contains(name, "SFX:")) {
        return kLocationSFX;
    }
    return Contains(name, "EFX:") ? std::optional(kLocationEFX) : std::nullopt;
}

bool IsTextControlOrValueName(std::string_view shortName, std::string_view text) {
    for (const QORTechControlDef& row : OrvixControlCatalogue()) {
        if (row.engineName.Str() == shortName) {
            // The first row with this name decides. A text control accepts any text, another
            // control only one of its exact value names.
            return row.type == kControlText ||
                   std::any_of(row.valueNames.begin(), row.valueNames.end(),
                               [&](const QORTechValueName& value) { return value.engineName.Str() == text; });
        }
    }
    return false;
}

/// Stored values are all text, so only the control tells the hearing test "10;20;" or the list value "Orvix-100Hz"
/// from a number.
bool TakesTextForm(const QORVEKValue& control, const std::string& shortName, const std::string& text) {
    return IsTextControlOrValueName(shortName, text) ||
           (control.GetInt() == QORVEKValue::kNotANumber && !Contains(text, "-1"));
}

}  // namespace

bool HasProcess(const QORAPOOperatingMode& mode, QORAPOLocation slot) {
    // Any slot other than SFX and MFX is answered as if it were EFX, so callers must keep to
    // kEngineSlots.
    return slot == kLocationSFX ? mode.HasSFX() : slot == kLocationMFX ? mode.HasMFX() : mode.HasEFX();
}

HostEngines::HostEngines() {
    for (size_t i = 0; i < chains.size(); ++i) {
        const QORAPOLocation slot = kEngineSlots[i];
        chains[i] = {slot, MakeEngine(slot, SAMPLE_RATE_44100), MakeEngine(slot, SAMPLE_RATE_48000)};
    }
}

// Defined here because the unique_ptr members need the complete QORTech_Orvix to delete it, and
// the header only declares that class.
HostEngines::~HostEngines() = default;

void HostEngines::Reset(const QORAPOOperatingMode& mode) {
    for (const Chain& chain : chains) {
        // Skipped engines keep controls from an earlier mode. That does not reach the store,
        // because the exports skip the same slots for this mode.
        if (HasProcess(mode, chain.slot)) {
            chain.at44k->ResetControls();
            chain.at48k->ResetControls();
        }
    }
}

void HostEngines::Apply(const QORAPOOperatingMode& mode, const QORVEKValue& control) {
    const std::string name = control.GetShortName();
    const std::string text = control.GetString();
    const bool asText = TakesTextForm(control, name, text);
    for (const Chain& chain : chains) {
        if (!chain.Takes(mode, control)) {
            continue;
        }
        for (QORTech_Orvix* engine : {chain.at44k.get(), chain.at48k.get()}) {
            if (asText) {
                engine->SetControlEnum(name.c_str(), text.c_str());
            } else {
                // A negative number wraps around: -1 reaches the engine as 4294967295.
                engine->SetControlValue(name.c_str(), static_cast<uint32_t>(control.GetInt()));
            }
        }
    }
}

void HostEngines::ExportFor(const QORAPOOperatingMode& mode, const QORVEKValue& control, QORPropertyStoreAPI& store,
                            const QOREndpointArg& endpoint) {
    for (const Chain& chain : chains) {
        if (chain.Takes(mode, control)) {
            // Each blob is exported from the whole engine, not just from `control`, so the engine
            // must already hold the mode's other values.
            chain.Store48k(kNONE, store, endpoint);
            chain.Store44k(kNONE, store, endpoint);
        }
    }
}

void HostEngines::ExportAll(const QORAPOOperatingMode& mode, APOMODES signalMode, QORPropertyStoreAPI& store,
                            const QOREndpointArg& endpoint) {
    for (const Chain& chain : chains) {
        if (HasProcess(mode, chain.slot)) {
            chain.Store44k(signalMode, store, endpoint);
            chain.Store48k(signalMode, store, endpoint);
        }
    }
}

bool HostEngines::Chain::Takes(const QORAPOOperatingMode& mode, const QORVEKValue& control) const {
    // A name without a mark falls back to the chain's own slot and so matches. In a mode with SFX
    // and MFX processes, an "MFX:" control goes to MFX alone, an unmarked one to both, and an
    // "EFX:" one nowhere.
    return HasProcess(mode, slot) && SlotOf(control.name).value_or(slot) == slot;
}

void HostEngines::Chain::Store44k(APOMODES signalMode, QORPropertyStoreAPI& store,
                                  const QOREndpointArg& endpoint) const {
    store.SetSlotBlob44k(slot, ExportTuning(*at44k), endpoint, signalMode);
}

void HostEngines::Chain::Store48k(APOMODES signalMode, QORPropertyStoreAPI& store,
                                  const QOREndpointArg& endpoint) const {
    store.SetSlotBlob48k(slot, ExportTuning(*at48k), endpoint, signalMode);
}
