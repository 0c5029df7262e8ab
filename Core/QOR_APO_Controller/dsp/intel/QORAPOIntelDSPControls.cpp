// How CQORAPOIntelDSP gets one control into the DSP. The feature that it belongs to is filled anew from the remembered
// controls; the rest of the main block goes back as it was read.
#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDSP.h"

namespace {

constexpr const char* kHpeqBlobPrefix = "EFX:Orvix-HPEQ Blob";

bool IsToneControl(const std::string& name) {
    return NameContains(name, {"GEQ", "Treble"});
}

bool IsCustomCrossover(const std::string& name) {
    return NameContains(name, {kDspMbhlCustomLowCross, kDspMbhlCustomMidCross});
}

bool IsHeadphoneControl(const std::string& name) {
    return NameContains(name, {kDspHeadphoneName, kHpeqBlobPrefix});
}

/// Such a control decides a block of its own, and nothing in the main block.
bool IsFilterControl(const std::string& name) {
    return NameContains(name, {kDspHpfFrequency, kDspHpfOrder}) || IsHeadphoneControl(name);
}

uint8_t SetDefaultByte(long setDefault) {
    return setDefault != 0 ? kIsstSetDefault : kIsstNoSetDefault;
}

}  // namespace

STDMETHODIMP CQORAPOIntelDSP::put_Property(BSTR name, long setDefault, VARIANT value) {
    return RunGuardedStep(kDspErrorTrace, E_ABORT, [&] {
        const std::string controlName = NarrowBstr(name);
        if (controlName == kDspLastSetMode || controlName == kDspStereoMode) {
            return S_OK;
        }
        if (!IsOpen()) {
            return E_FAIL;
        }
        return state == CML ? put_Property_CNL(controlName, setDefault, value)
                            : put_Property_TGLV1(controlName, setDefault, value);
    });
}

bool CQORAPOIntelDSP::RememberControl(const std::string& name, const VARIANT& value) {
    const std::optional<QORVEKValue> control = ControlFromVariant(name, value);
    if (control) {
        StoreWrittenControl(writtenControls, *control);
    }
    return control.has_value();
}

QORDspControlMap CQORAPOIntelDSP::Remembered(std::initializer_list<std::string_view> texts) const {
    return CollectControls(writtenControls, texts);
}

void CQORAPOIntelDSP::SendFilterBlocks(const std::string& name) {
    if (IsHeadphoneControl(name)) {
        blocks->SetHPEQControls(Remembered({"Headphone", "HPEQ Blob"}));
    }
    if (NameContains(name, {kDspHpfFrequency, kDspHpfOrder, kDspHpfEnable})) {
        blocks->SetHPFControls(Remembered({"HPF"}));
    }
}

HRESULT CQORAPOIntelDSP::put_Property_CNL(const std::string& name, long setDefault, const VARIANT& value) {
    IntelControlBlockCML block;
    const HRESULT read = RunGuardedStep("put_Property_CNL::Error: %s\n", E_FAIL, [&] {
        return blocks->Read(IsstDspParamId::kMain, SetDefaultByte(setDefault), block);
    });
    if (FAILED(read)) {
        return E_FAIL;
    }
    if (!RememberControl(name, value)) {
        return E_INVALIDARG;
    }
    FillFeature(name, block);
    const HRESULT written = RunGuardedStep(kDspErrorTrace, E_ABORT, [&] { return WriteAndSignal(block); });

    if (NameContains(name, {"SUBLM"}) || block.sublm.enable != 0) {
        blocks->SetSUBLMControls(Remembered({"SUBLM"}));
    }
    if (NameContains(name, {"Orvix-CTC Blob"})) {
        blocks->SetCTCBlob(Remembered({name}));
    }
    SendFilterBlocks(name);
    return FAILED(written) ? written : read;
}

// The order of the tests matters: "VAEQ" contains "AEQ".
void CQORAPOIntelDSP::FillFeature(const std::string& name, IntelControlBlockCML& block) {
    if (IsToneControl(name)) {
        FillGEQControls(geqCache, Remembered({"GEQ", "Treble"}), block.geq);
    } else if (NameContains(name, {"LC"})) {
        FillLCControls(Remembered({"LC"}), block.lc);
    } else if (NameContains(name, {"AMBI", kDspStereoMode})) {
        UpdateAmbiControls(Remembered({"AMBI", kDspStereoMode}), block);
    } else if (NameContains(name, {"SUBLM"})) {
        if (!NameContains(name, {kDspSublmExtendedBass, kDspSublmHpRatio})) {
            FillSUBLMControls(Remembered({"SUBLM"}), block.sublm);
        }
    } else if (NameContains(name, {"Orvix-DE"})) {
        FillDEControls(Remembered({"Orvix-DE"}), block.de);
    } else if (NameContains(name, {"VAEQ"})) {
        UpdateVolumeAwareEQ(Remembered({"VAEQ"}), block.vaeq);
    } else if (NameContains(name, {"AEQ"})) {
        FillActiveEQControls(Remembered({"AEQ"}), block);
    } else if (NameContains(name, {"PEREQ"})) {
        FillPersonalEQ(name, block.pereq);
    } else if (NameContains(name, {"MBHL"})) {
        const QORDspControlMap map = Remembered({"MBHL"});
        if (!IsCustomCrossover(name)) {
            FillMBHLControls(map, block.mbhl);
        }
        if (IsCustomCrossover(name) || NameContains(name, {kDspMbhlLowCross, kDspMbhlMidCross})) {
            blocks->SetCrossoverControls(map);
        }
    } else if (!IsFilterControl(name)) {
        UpdateOutputControls(Remembered({"Orvix"}), block);
    }
}

void CQORAPOIntelDSP::FillPersonalEQ(const std::string& name, IntelEQModeBlock& block) {
    // A hearing test switches the personal EQ on. That is remembered, or the next write would switch it off again.
    if (NameContains(name, {"Orvix-PEREQ Hearing Test"})) {
        StoreWrittenControl(writtenControls, {kDspPereqMode, IntelEQModeBlock::kPersonal});
    }
    UpdatePersonalEQ(Remembered({"PEREQ"}), block);
}

HRESULT CQORAPOIntelDSP::WriteAndSignal(const IntelControlBlockCML& block) {
    if (FAILED(blocks->Write(IsstDspParamId::kMain, BytesOf(block)))) {
        return E_FAIL;
    }
    SignalChange();
    blocks->ReadAndDiscard(IsstDspParamId::kMain, kIsstSetDefault);
    return S_OK;
}

HRESULT CQORAPOIntelDSP::put_Property_TGLV1(const std::string& name, long setDefault, const VARIANT& value) {
    IntelControlBlockTGL block;
    const HRESULT read = RunGuardedStep("put_Property_TGLV1::Error: %s\n", E_FAIL, [&] {
        return blocks->Read(IsstDspParamId::kMain, SetDefaultByte(setDefault), block);
    });
    if (FAILED(read)) {
        DspTrace("put_Property_TGLV1::Getparameter: before Setparameter unsuccessful this time for %s",
                 blocks->PlatformName());
        return E_FAIL;
    }
    DspTrace("put_Property_TGLV1::Successfully completed Getparameter before Setparameter for %s",
             blocks->PlatformName());
    if (!RememberControl(name, value)) {
        return E_INVALIDARG;
    }
    FillFeature(name, block);
    const HRESULT written = RunGuardedStep(kDspErrorTrace, E_ABORT, [&] { return WriteAndSignal(block); });

    SendFilterBlocks(name);
    if (state == MTL && block.outputDevice == kDspEqualisedOutputDevice) {
        if (NameContains(name, {kDspAeqPrefix})) {
            blocks->SetActiveEQControls(Remembered({"AEQ"}));
        }
        if (NameContains(name, {"EFX:Orvix-GPEQ Blob"})) {
            blocks->SetParametricEQCoefForBothRates(Remembered({"GPEQ"}));
        }
    }
    return FAILED(written) ? written : read;
}

void CQORAPOIntelDSP::FillFeature(const std::string& name, IntelControlBlockTGL& block) {
    if (IsToneControl(name)) {
        FillGEQControls(geqCache, Remembered({"GEQ", "Treble"}), block.geq);
    } else if (IsCustomCrossover(name)) {
        blocks->SetCrossoverControls(Remembered({"MBHL"}));
    } else if (NameContains(name, {"MBHL"})) {
        FillMBHLControls(Remembered({"MBHL"}), block.mbhl);
    } else if (!IsFilterControl(name)) {
        UpdateOutputControls(Remembered({"Orvix"}), block);
    }
}

HRESULT CQORAPOIntelDSP::WriteAndSignal(const IntelControlBlockTGL& block) {
    if (FAILED(blocks->Write(IsstDspParamId::kMain, BytesOf(block)))) {
        DspTrace("put_Property_TGLV1::Setparameter: unsuccessful this time for %s\n", blocks->PlatformName());
        return E_FAIL;
    }
    DspTrace("Put_Property_TGLV1::Settig DSP QOR Control Change Event for %S\n", blocks->PlatformName());
    SignalChange();
    IntelControlBlockTGL readBack;
    if (SUCCEEDED(blocks->Read(IsstDspParamId::kMain, kIsstSetDefault, readBack)) && SameBytes(readBack, block)) {
        DspTrace("QORAPOIntelDSP::SUCCESS:: put_Property_TGLV1 set value obtained correctly for %s\n",
                 blocks->PlatformName());
    }
    return S_OK;
}
