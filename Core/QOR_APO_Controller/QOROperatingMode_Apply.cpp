// How a mode's values, one or all, reach the DSP, the engines and the APOs' store.

#include "QOR_APO_Controller/QOROperatingMode.h"

#include "QOR_APO_Controller/ComResults.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/QORTrace.h"
#include "common/values/TextConversions.h"

namespace {

constexpr char kHeadphoneName[] = "Headphone Name";
constexpr char kLastSetMode[] = "ZIV4-OperatingMode-LastSetMode";

bool HoldsText(const QORVEKValue& control) {
    return control.value->GetType() == QORAnyValType::kAString;
}

/// These describe the listener, so the DSP gets them whichever mode they were set in.
bool IsPersonal(const std::string& name) {
    return Contains(name, kHeadphoneName) || Contains(name, "Hearing Test");
}

/// A DSP takes a control that has value names as a number: the position of the name.
QORVEKValue ToDspForm(const QORVEKValue& control, const QORVEKNameList& valueNames) {
    if (valueNames.names.empty()) {
        return control;
    }
    return {control.name, valueNames.IndexOf(control.GetString()).value_or(control.GetInt())};
}

}  // namespace

bool CQOROperatingMode::IsCurrentMode() const {
    return Contains(modeKey, endpoint->GetCurrentModeKey());
}

bool CQOROperatingMode::SetValue(const QORVEKValue& control, const QORVEKNameList& valueNames) {
    if (controls.Find(control.name) == nullptr) {
        return false;
    }
    const bool saved = publicSettings.WriteControl(control);
    if (!inBulk && saved) {
        publicSettings.GetLastKnown(controls);
    } else if (!inBulk) {
        ReadStoredValues();
    }
    controls.Set(control);

    if (!inBulk) {
        WriteToDSPCall(control, valueNames);
        if (IsCurrentMode()) {
            ApplyControl(control);
        }
    }
    if (HoldsText(control)) {
        SignalTuningTool(control.name);
    }
    return saved;
}

void CQOROperatingMode::WriteToDSPCall(const QORVEKValue& control, const QORVEKNameList& valueNames) {
    DspBinding& dsp = endpoint->Dsp();
    if (!dsp.IsBound()) {
        return;
    }
    // A DSP runs the endpoint effect only.
    if (Contains(control.name, kSlotSFX) || Contains(control.name, kSlotMFX)) {
        dsp.held.Update(mode, control);
        return;
    }

    if (IsCurrentMode()) {
        PrepareDsp(control.name);
    } else if (!IsPersonal(control.name)) {
        QORTrace(kTraceObjectModel, "COMOperatingMode::WriteToDSPCall failed mode=%s , curentmode=%s\n", modeKey,
                 endpoint->GetCurrentModeKey());
        return;
    } else if (const ComPtr<CQOROperatingMode> current = endpoint->MakeMode(endpoint->GetCurrentModeKey())) {
        current->PrepareDsp({});
    }

    if (SUCCEEDED(dsp.WriteControl(ToDspForm(control, valueNames)))) {
        dsp.held.Update(mode, control);
    } else {
        dsp.held.Forget();
    }
}

void CQOROperatingMode::PrepareDsp(const std::string& changing) {
    if (!endpoint->Dsp().held.Matches(mode, controls, changing)) {
        PushToDsp();
    }
}

void CQOROperatingMode::PushToDsp() {
    DspBinding& dsp = endpoint->Dsp();
    dsp.held.Forget();
    if (dsp.IsBound() && SUCCEEDED(dsp.WriteControls(this))) {
        dsp.held.Remember(mode, controls);
    }
}

// While processing is off, an Intel DSP takes only a mode's output fields, whichever client selects the mode.
void CQOROperatingMode::CatchUpIntelDsp() {
    if (!endpoint->Dsp().intelDsp) {
        return;
    }
    if (const ComPtr<CQOROperatingMode> selected = endpoint->MakeMode(endpoint->GetStoredModeKey())) {
        selected->PushToDsp();
    }
}

void CQOROperatingMode::ApplyControl(const QORVEKValue& control) {
    const QORPropertyStoreAPI::WriteBatch batch(endpoint->Store());
    HostEngines& engines = endpoint->Engines();
    PrepareEngines(control.name);
    if (HoldsText(control) && Contains(control.name, kHeadphoneName)) {
        ApplyHeadphoneBlobs(control);
    } else {
        engines.Apply(*mode, control);
        engines.ExportFor(*mode, control, endpoint->Store(), endpoint->Device());
        ApplyModeSwitchControl(control, false);
    }
    engines.held.Update(mode, control);
}

/// A new headphone name says that the application has rewritten the headphone-EQ files: they are read again.
void CQOROperatingMode::ApplyHeadphoneBlobs(const QORVEKValue& headphoneName) {
    const std::string slot = Contains(headphoneName.name, kSlotMFX)   ? kSlotMFX
                             : Contains(headphoneName.name, kSlotEFX) ? kSlotEFX
                                                                      : kSlotSFX;
    const QORVEKValue* blob48k = controls.Find(slot + ":Orvix-HPEQ Blob 48k");
    const QORVEKValue* blob44k = controls.Find(slot + ":Orvix-HPEQ Blob 44k");
    if (blob48k == nullptr || blob44k == nullptr) {
        return;
    }
    // They go wherever the name goes: one without a slot takes them to all.
    const std::string prefix = headphoneName.name.substr(0, headphoneName.name.find(':') + 1);
    HostEngines& engines = endpoint->Engines();
    for (const QORVEKValue* blob : {blob48k, blob44k}) {
        engines.Apply(*mode, {prefix + blob->GetShortName(), blob->GetString()});
    }
    engines.ExportFor(*mode, headphoneName, endpoint->Store(), endpoint->Device());
}

void CQOROperatingMode::PrepareEngines(const std::string& changing) {
    if (!endpoint->Engines().held.Matches(mode, controls, changing)) {
        LoadEngines(true);
    }
}

void CQOROperatingMode::LoadEngines(bool reset) {
    HostEngines& engines = endpoint->Engines();
    engines.held.Forget();
    if (reset) {
        engines.Reset(*mode);
    }
    for (const auto& [name, control] : controls) {
        engines.Apply(*mode, control);
    }
    engines.held.Remember(mode, controls);
}

void CQOROperatingMode::ExportTuningBlobs(APOMODES signalMode) {
    endpoint->Engines().ExportAll(*mode, signalMode, endpoint->Store(), endpoint->Device());
}

void CQOROperatingMode::ApplyModeSwitchControl(const QORVEKValue& control, bool force) {
    if (!endpoint->IsInTuningMode() && mode->GetNonPublicControls().Find(control.name) == nullptr) {
        endpoint->SavedUIState().Record(control, endpoint->GetCurrentModeKey(), force);
    }
}

void CQOROperatingMode::RecordUIState(bool force) {
    for (const auto& [name, control] : controls) {
        ApplyModeSwitchControl(control, force);
    }
}

/// Tells the audio service that a tuning tool has rewritten a coefficient file. It creates the event, if it runs.
void CQOROperatingMode::SignalTuningTool(const std::string& changed) {
    if (endpoint->IsInTuningMode() &&
        (Contains(changed, "AEQ Blob") || Contains(changed, "GPEQ Blob") || Contains(changed, "CTC Blob"))) {
        tuneEvent.Reset();
        tuneEvent.Reset(OpenEventW(EVENT_ALL_ACCESS, FALSE, L"Global\\TuneBlobControlChangeEvent"));
        if (tuneEvent) {
            SetEvent(tuneEvent.Get());
        }
    }
}

void CQOROperatingMode::BulkApply(bool begin, bool end) {
    inBulk = false;
    const bool current = IsCurrentMode();
    inBulk = begin && current;
    if (!current) {
        return;
    }
    if (!begin) {
        ReadStoredValues();
        LoadEngines(!endpoint->Engines().held.IsOf(mode));
        RecordUIState(false);
        ExportTuningBlobs(kNONE);
    }
    if (end) {
        PushToDsp();
    }
}

void CQOROperatingMode::ApplyAsCurrent() {
    SetControls(kNONE, FALSE);
    PushToDsp();
}

// Does not ask whether the mode is current: automatic content mode prepares the tunings of other modes with it.
STDMETHODIMP CQOROperatingMode::SetControls(APOMODES signalMode, LONG forAutoContentMode) {
    if (endpoint->Device() == nullptr) {
        return E_POINTER;
    }
    if (PassedNumber(signalMode) > kNONE) {
        signalMode = kNONE;
    }
    return GuardComCall([&] {
        const QORPropertyStoreAPI::WriteBatch batch(endpoint->Store());
        ReadStoredValues();
        LoadEngines(true);
        RecordUIState(false);
        if (forAutoContentMode != FALSE) {
            StoreContentModeName(signalMode);
        } else {
            StoreChainsAndCurrentMode();
        }
        ExportTuningBlobs(signalMode);
        return S_OK;
    });
}

void CQOROperatingMode::StoreBypasses() {
    for (const QORAPOLocation slot : kEngineSlots) {
        endpoint->Store().SetSlotBypass(slot, !HasProcess(*mode, slot), endpoint->Device());
    }
}

void CQOROperatingMode::StoreContentModeName(APOMODES signalMode) {
    std::string name;
    std::string speaker;
    if (!CQORCOMEndpointInfo::SplitModeKey(modeKey, name, speaker)) {
        return;
    }
    StoreBypasses();
    QORPropertyStoreAPI& store = endpoint->Store();
    if (signalMode == kDEFAULT) {
        store.SetOpModeNameForDefault(name, endpoint->Device());
    } else if (signalMode == kMEDIA) {
        store.SetOpModeNameForMedia(name, endpoint->Device());
    } else if (signalMode == kMOVIE) {
        store.SetOpModeNameForMovie(name, endpoint->Device());
    } else if (signalMode == kCOMMUNICATIONS || signalMode == kRAW) {
        store.SetOpModeNameForCommunications(name, endpoint->Device());
    }
}

void CQOROperatingMode::StoreChainsAndCurrentMode() {
    StoreBypasses();
    QORPropertyStoreAPI& store = endpoint->Store();
    for (const QORAPOLocation slot : kEngineSlots) {
        QORAPOChain chain;
        if (mode->GetChainDefinition().FindByLocation(kLocationNames[slot], chain, endpoint->Description().isRender)) {
            store.SetSlotChainChannels(slot, chain.inputText, chain.outputText, endpoint->Device());
        }
    }
    std::string name;
    std::string speaker;
    if (CQORCOMEndpointInfo::SplitModeKey(endpoint->GetCurrentModeKey(), name, speaker)) {
        store.SetSpeakerTypeName(speaker, endpoint->Device());
        store.SetOperatingModeName(name, endpoint->Device());
    }
}

STDMETHODIMP CQOROperatingMode::RestoreDefaults() {
    return GuardComCall([&] {
        controls = mode->GetLoadControls();
        const bool saved = publicSettings.Write(controls);
        ReadStoredValues();
        if (IsCurrentMode()) {
            ApplyAsCurrent();
        }
        RecordRestoredUIState();
        return OkOrFail(saved);
    });
}

/// The saved state of the custom and the "Off" mode goes back to the defaults too, also while another mode is current.
void CQOROperatingMode::RecordRestoredUIState() {
    const bool custom = Contains(modeKey, kCustomModeMark);
    if (!custom && !Contains(modeKey, kOffModeMark)) {
        return;
    }
    const std::wstring speaker = endpoint->SavedUIState().Speaker();
    if (speaker.empty() || !Contains(modeKey, speaker)) {
        return;
    }
    if (custom) {
        RecordUIState(true);
    } else if (const QORVEKValue* lastSetMode = controls.Find(kLastSetMode)) {
        ApplyModeSwitchControl(*lastSetMode, true);
    }
}
