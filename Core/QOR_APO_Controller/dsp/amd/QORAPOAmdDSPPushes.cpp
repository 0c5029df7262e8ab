// How CQORAPOAmdDSP gets control values into the DSP. The main block is always read, changed and written back.
#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDSP.h"
#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDriverInterface.h"

HRESULT CQORAPOAmdDSP::SetControlParams(const QORDspControlMap& map) {
    if (state != AMD) {
        return E_NOTIMPL;
    }
    AmdControlBlock block{};
    const HRESULT status =
        RunGuardedStep("QORAPOAmdDSP::SetControlParams::Error:: Failed to get Current Tuning from DSP %s\n", E_FAIL,
                       [&] { return ReadMainBlock(block); });
    if (FAILED(status)) {
        return status;
    }
    return RunGuardedStep("QORAPOAmdDSP::SetControlParams::Error:: Failed to SET Current Tuning To DSP %s\n", E_FAIL,
                          [&] { return RewriteMainBlock(map, block.settings); });
}

HRESULT CQORAPOAmdDSP::RewriteMainBlock(const QORDspControlMap& map, AmdSettings& settings) {
    settings.featureMask = 0;
    if (!SetOutputControls(map, settings)) {
        return E_FAIL;
    }
    if (!modeFlags.Processing()) {
        SetAmdProcessing(false, settings);
    }
    SetMultirateControlParams();
    SetMbhlControls(map, settings);
    SetCustomCrossovers(map, settings);
    if (settings.outputDevice == kDspEqualisedOutputDevice) {
        SetActiveEQControls(map);
        SetParametricEQCoef(map, kDspGpeqBlob48k);
    }
    HRESULT status = Send(AcpDspParamId::kMain, BytesOf(settings));
    if (SUCCEEDED(status)) {
        status = ReadBackMainBlock();
    }
    return FAILED(status) ? status : S_OK;
}

HRESULT CQORAPOAmdDSP::WriteControl(const QORVEKValue& control) {
    StoreWrittenControl(writtenControls, control);
    if (NameContains(control.name, {"MBHL"})) {
        return WriteMbhlControl(control.name);
    }
    if (NameContains(control.name, {kDspAeqPrefix})) {
        SetActiveEQControls(CollectControls(writtenControls, {"AEQ"}));
    }
    if (NameContains(control.name, {kDspGpeqBlob48k})) {
        SetParametricEQCoef(CollectControls(writtenControls, {"GPEQ"}), kDspGpeqBlob48k);
    }
    return E_NOTIMPL;
}

HRESULT CQORAPOAmdDSP::WriteMbhlControl(const std::string& name) {
    AmdControlBlock block{};
    if (const HRESULT status = ReadMainBlock(block); FAILED(status)) {
        return status;
    }
    const QORDspControlMap map = CollectControls(writtenControls, {"MBHL"});
    if (NameContains(name, {kDspMbhlCustomLowCross, kDspMbhlCustomMidCross})) {
        SetCustomCrossovers(map, block.settings);
    } else {
        SetMbhlControls(map, block.settings);
    }
    if (modeFlags.efxChainExists == 0) {
        SetAmdProcessing(false, block.settings);
    }
    return FAILED(Send(AcpDspParamId::kMain, BytesOf(block.settings))) ? E_FAIL : ReadBackMainBlock();
}

void CQORAPOAmdDSP::SetMultirateControlParams() {
    RunOptionalStep("QORAPOAmdDSP::SetMultirateControlParams::Error:: Failed to set multirate controls To DSP %s\n",
                    [&] {
                        if (SUCCEEDED(Send(AcpDspParamId::kMultirate, BytesOf(InitMultirateBlock())))) {
                            HRESULT status = S_OK;
                            DspBytes reply;
                            driver->GetParameter(status, AcpDspParamId::kMultirate, reply);
                        }
                    });
}

void CQORAPOAmdDSP::SetActiveEQControls(const QORDspControlMap& map) {
    RunOptionalStep("CQORAPOAmdDSP::SetActiveEQControls::Error: %S\n", [&] {
        AmdAEQBlock block;
        FillAeqBlock<QORAmdAPOCommonDSP_Utils::Converters>(map, block);
        Send(AcpDspParamId::kActiveEq, BytesOf(block));
    });
}

void CQORAPOAmdDSP::SetParametricEQCoef(const QORDspControlMap& map, const char* name) {
    DspTrace("CQORAPOAmdDSP::SetParametricEQCoef::Set coefficients for control %s\n", name);
    RunOptionalStep("CQORAPOAmdDSP::SetParametricEQCoef::Error:%S\n", [&] {
        const std::optional<OrvixAeqRecord> blob = LoadGpeqBlob(moduleFolder, map, name);
        if (!blob) {
            DspTrace("CQORAPOAmdDSP::SetParametricEQCoef::Failed::GPEQ blob file is not found for control %s\n", name);
            return;
        }
        SendGpeqBlob(*blob, AcpDspParamId::kParametricEq,
                     [&](AcpDspParamId id, DspByteView part) { return SUCCEEDED(Send(id, part)); });
    });
}

HRESULT CQORAPOAmdDSP::ReadMainBlock(AmdControlBlock& block) {
    HRESULT status = E_FAIL;
    DspBytes reply;
    const bool read = state == AMD && driver->GetParameter(status, AcpDspParamId::kMain, reply);
    block = ReadRecord<AmdControlBlock>(reply);
    return RequestResult(read, status);
}

HRESULT CQORAPOAmdDSP::ReadBackMainBlock() {
    AmdControlBlock unused{};
    return ReadMainBlock(unused);
}

HRESULT CQORAPOAmdDSP::Send(AcpDspParamId id, DspByteView block) {
    HRESULT status = E_FAIL;
    const bool sent = driver->SetParameter(status, id, block);
    return RequestResult(sent, status);
}
