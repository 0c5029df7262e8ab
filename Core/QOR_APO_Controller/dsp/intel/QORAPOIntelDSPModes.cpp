// How CQORAPOIntelDSP gets a whole mode into the DSP, and switches its processing on and off. The main block is always
// read, changed and written back.
#include <utility>

#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDSP.h"

namespace {

constexpr const char* kWriteControlsTrace = "CQORAPOIntelDSP::WriteControls::Error: %s\n";
constexpr uint8_t kModuleOn = 1;

}  // namespace

STDMETHODIMP CQORAPOIntelDSP::ProcessConfigFile(BSTR fileName, BSTR* errorText, long setDefault) {
    // The text is only written when a push throws; whatever else happens, the caller must not find its old value.
    if (errorText != nullptr) {
        *errorText = nullptr;
    }
    if (fileName == nullptr) {
        return E_POINTER;
    }
    return GuardComCall([&] {
        const std::optional<QORDspControlMap> map = LoadDefaultDspMode(fileName);
        if (!map || !IsOpen()) {
            return E_FAIL;
        }
        // Cleared only after the file has loaded and the DSP has proved open, so an E_FAIL above
        // keeps the remembered controls. Unlike WriteControls, this method puts nothing in their
        // place.
        writtenControls.Clear();
        return PushConfigFile(
            "CQORAPOIntelDSP::ProcessConfigFile::Error: setting controls from preset file failed. %s\n", errorText,
            [&] { return PushMode(*map, setDefault); });
    });
}

// Reads the mode into a list of controls, remembers the list and pushes it. Once a push is tried,
// its result is the answer and readResult is no longer reported.
STDMETHODIMP CQORAPOIntelDSP::WriteControls(IQOROperatingMode* mode, BSTR /*technologyName*/, long setDefault) {
    if (mode == nullptr) {
        return E_POINTER;
    }
    return RunGuardedStep(kWriteControlsTrace, E_ABORT, [&] {
        QORVEKValueList controls;
        const HRESULT readResult = ReadOperatingMode(mode, kWriteControlsTrace, modeFlags, controls);
        // For the paths that push nothing. Only an exact S_OK signals a change; S_FALSE is passed
        // on silently.
        const auto answer = [&] {
            if (readResult == S_OK) {
                SignalChange();
            }
            return readResult;
        };
        if (controls.empty()) {
            return answer();
        }
        // The mode replaces what was written before, also when there is no DSP to take it.
        writtenControls.Clear();
        if (!IsOpen()) {
            return answer();
        }
        // Moved before the push, so the list is remembered even when the DSP refuses it. The map
        // has to be built from writtenControls, because controls has been moved from.
        writtenControls = std::move(controls);
        return PushMode({writtenControls.begin(), writtenControls.end()}, setDefault);
    });
}

// CML has a main block layout of its own; every other state takes the TGL route. The result is
// compared with S_OK instead of tested with SUCCEEDED, so another success code is returned without
// a change signal.
HRESULT CQORAPOIntelDSP::PushMode(const QORDspControlMap& map, long setDefault) {
    // FillGEQControls works with this cache as well as with the map. It starts empty for each
    // mode, or values of the mode before could get into the new block.
    geqCache = {};
    const HRESULT result = state == CML ? SetControlParams(map, setDefault) : SetControlParamsTGLV1(map, setDefault);
    if (result == S_OK) {
        SignalChange();
    }
    return result;
}

// Block selects the overloads of FillMode and SendMode. What they don't set keeps the value just
// read from the DSP, which is why nothing may be written after a failed read.
template <typename Block>
HRESULT CQORAPOIntelDSP::RewriteMainBlock(const QORDspControlMap& map, long setDefault, const char* readTrace,
                                          const char* writeTrace) {
    Block block;
    // An empty optional stands for an exception, apart from any HRESULT. If Read returns E_FAIL,
    // the module is still switched on and E_FAIL is the answer; if it throws, the answer is
    // E_ABORT and the module status is left alone.
    constexpr std::optional<HRESULT> kThrown;
    std::optional<HRESULT> result =
        RunGuardedStep(readTrace, kThrown, [&] { return blocks->Read(IsstDspParamId::kMain, kIsstSetDefault, block); });
    if (result && SUCCEEDED(*result)) {
        FillMode(map, block);
        result = RunGuardedStep(writeTrace, kThrown, [&] { return SendMode(map, block); });
    }
    if (!result) {
        return E_ABORT;
    }
    // Also after a refused block: the module then runs with the settings that it had.
    SetPPModuleStatus(kModuleOn, setDefault != 0 ? 1 : 0);
    return *result;
}

HRESULT CQORAPOIntelDSP::SetControlParams(const QORDspControlMap& map, long setDefault) {
    if (state != CML) {
        return E_NOTIMPL;
    }
    return RewriteMainBlock<IntelControlBlockCML>(
        map, setDefault, "QORAPOIntelDSP::SetControlParams::Error:: Failed to get Current Tuning from DSP %s\n",
        "QORAPOIntelDSP::SetControlParams::Error:: Failed to SET Current Tuning To DSP %s\n");
}

void CQORAPOIntelDSP::FillMode(const QORDspControlMap& map, IntelControlBlockCML& block) {
    FillOutputControlsCML(map, block);
    // Either reason is enough. With processing on and a mode that asks for bypass, the block is
    // bypassed, but the sections below are still filled.
    SetIntelBypass(!modeFlags.Processing() || IsBypassEnabled(map), block);
    // With processing off, the sections below go back to the DSP as they were read.
    if (!modeFlags.Processing()) {
        return;
    }
    FillDEControls(map, block.de);
    FillLCControls(map, block.lc);
    FillAmbiControls(map, block);
    FillSUBLMControls(map, block.sublm);
    FillEQModeControls(map, block);
    FillMBHLControls(map, block.mbhl);
    FillActiveEQControls(map, block);
    // Drops the mode that was read from the DSP, so that it is 0 unless FillGEQControls sets
    // another.
    block.geq.mode = 0;
    FillGEQControls(geqCache, map, block.geq);
    blocks->SetCrossoverControls(map);
}

HRESULT CQORAPOIntelDSP::SendMode(const QORDspControlMap& map, const IntelControlBlockCML& block) {
    HRESULT status = blocks->Write(IsstDspParamId::kMain, BytesOf(block));
    if (FAILED(status)) {
        return status;
    }
    // These follow only after the main block was accepted, and their outcome does not enter the
    // returned status.
    if (modeFlags.Processing()) {
        blocks->SetHPFControls(map);
        blocks->SetHPEQControls(map);
        blocks->SetCTCBlob(map);
        blocks->SetParametricEQCoefCML(map);
        blocks->SetSUBLMControls(map);
    }
    status = blocks->ReadAndDiscard(IsstDspParamId::kMain, kIsstNoSetDefault);
    // Any success becomes S_OK, since PushMode signals a change for S_OK alone.
    return FAILED(status) ? status : S_OK;
}

HRESULT CQORAPOIntelDSP::SetControlParamsTGLV1(const QORDspControlMap& map, long setDefault) {
    if (state == CML || !IsOpen()) {
        return E_NOTIMPL;
    }
    return RewriteMainBlock<IntelControlBlockTGL>(
        map, setDefault, "QORAPOIntelDSP::SetControlParamsTGLV1::Error:: Failed to get Current Tuning from DSP %s\n",
        "QORAPOIntelDSP::SetControlParamsTGLV1::Error:: Failed to SET Current Tuning To DSP %s\n");
}

void CQORAPOIntelDSP::FillMode(const QORDspControlMap& map, IntelControlBlockTGL& block) {
    if (UniqueBstr version; SUCCEEDED(GetQORDSPVersion(version.Put()))) {
        DspTrace("INFO: %s", version.Get());
    }
    ReadParameter19();

    FillOutputControlsTGLV1(map, block);
    SetIntelBypass(!modeFlags.Processing() || IsBypassEnabled(map), block);
    if (!modeFlags.Processing()) {
        return;
    }
    blocks->SetMultirateControls();
    FillMBHLControls(map, block.mbhl);
    block.geq.mode = 0;
    FillGEQControls(geqCache, map, block.geq);
    blocks->SetCrossoverControls(map);
    // Tested after FillOutputControlsTGLV1, so the device is the one in the block that will be
    // sent.
    if (state == MTL && block.outputDevice == kDspEqualisedOutputDevice) {
        blocks->SetActiveEQControls(map);
        blocks->SetParametricEQCoefForBothRates(map);
    }
}

HRESULT CQORAPOIntelDSP::SendMode(const QORDspControlMap& map, const IntelControlBlockTGL& block) {
    HRESULT status = blocks->Write(IsstDspParamId::kMain, BytesOf(block));
    if (FAILED(status)) {
        return status;
    }
    blocks->SetHPFControls(map);
    DspTrace("QORAPOIntelDSP::SetControlParamsTGLV1::Successfully completed Setparameter for %s",
             blocks->PlatformName());
    IntelControlBlockTGL readBack;
    // The comparison decides only about the trace. A block that reads back differently still
    // returns the status of the read, and a failed read is returned although the write went
    // through.
    status = blocks->Read(IsstDspParamId::kMain, kIsstNoSetDefault, readBack);
    if (SUCCEEDED(status) && SameBytes(readBack, block)) {
        DspTrace("QORAPOIntelDSP::SUCCESS:: A content mode tuning is set for %S\n", blocks->PlatformName());
    }
    return status;
}

// Any value but 0 switches processing on. The caller's default flag is ignored; kIsstSetDefault is
// used instead.
STDMETHODIMP CQORAPOIntelDSP::put_APOEnable(long enable, long /*setDefault*/) {
    if (!IsOpen()) {
        return E_FAIL;
    }
    return RunGuardedStep(kDspErrorTrace, E_ABORT, [&] {
        return state == CML ? SwitchProcessingCML(enable != 0) : SwitchProcessingTGLV1(enable != 0);
    });
}

// Changes just the bypass in the block that the DSP has now. A failed read or write returns before
// the module status is touched, unlike in RewriteMainBlock, which sets it after a refusal too.
HRESULT CQORAPOIntelDSP::SwitchProcessingCML(bool enable) {
    IntelControlBlockCML block;
    HRESULT status = blocks->Read(IsstDspParamId::kMain, kIsstSetDefault, block);
    if (FAILED(status)) {
        return status;
    }
    SetIntelBypass(!enable, block);
    status = blocks->Write(IsstDspParamId::kMain, BytesOf(block));
    if (FAILED(status)) {
        return status;
    }
    // Tested on the block just written. The controls come from Remembered, as there is no mode map
    // here.
    if (block.sublm.enable != 0) {
        blocks->SetSUBLMControls(Remembered({"SUBLM"}));
    }
    SetPPModuleStatus(enable ? 1 : 0, kIsstSetDefault);
    return status;
}

// Keeps the order of the CML variant: read, change the bypass, write, then set the module status.
// It has no SUBLM step.
HRESULT CQORAPOIntelDSP::SwitchProcessingTGLV1(bool enable) {
    IntelControlBlockTGL block;
    HRESULT status = blocks->Read(IsstDspParamId::kMain, kIsstSetDefault, block);
    if (FAILED(status)) {
        return status;
    }
    DspTrace("\nSuccessfully completed Getparameter before putting APO Enable value for %S\n", blocks->PlatformName());
    SetIntelBypass(!enable, block);
    status = blocks->Write(IsstDspParamId::kMain, BytesOf(block));
    if (FAILED(status)) {
        DspTrace("\nSetparameter: unsuccessful APO Enable value for %S\n", blocks->PlatformName());
        return status;
    }
    DspTrace("\nSuccessfully completed Set-Parameter call for APO Enable value for %S\n", blocks->PlatformName());
    SetPPModuleStatus(enable ? 1 : 0, kIsstSetDefault);
    return status;
}
