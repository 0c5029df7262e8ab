#include "QOR_APO_Controller/dsp/intel/IntelBlockChannel.h"

#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/intel/IntelMainBlock.h"
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDriverInterface_CNL.h"
#include "qor-orvix-util/platform/HostPlatform.h"
#include "qor-orvix-util/tuning/TuningFiles.h"

namespace {

const char* NameOf(QORDSPOffloadPlatType platform) {
    switch (platform) {
        case TGLV1:
            return "TGL";
        case ADL:
            return "ADL";
        case MTL:
            return "MTL";
        default:
            return "";
    }
}

std::optional<OrvixTuningBlob> FindHeadphoneTuning(const std::wstring& folder, const QORDspControlMap& map) {
    if (map.contains(kDspHeadphoneName)) {
        if (std::optional<OrvixTuningBlob> stored = ReadStoredHeadphoneTuning(kHeadphoneTuningValue48k)) {
            return stored;
        }
    }
    const QORVEKValue* file = FindControl(map, "EFX:Orvix-HPEQ Blob 48k");
    return file != nullptr ? ReadHeadphoneEqFile(folder, file->GetString()) : std::nullopt;
}

}  // namespace

IntelBlockChannel::IntelBlockChannel(QORAPOIntelDriverInterface_CNL& openDriver)
    : driver(openDriver),
      platformName(NameOf(driver.GetPlatType())),
      dualRate(driver.GetPlatType() != CML),
      moduleFolder(LibraryFolder()) {}

HRESULT IntelBlockChannel::ReadBytes(IsstDspParamId id, uint8_t setDefault, std::span<uint8_t> buffer) {
    HRESULT status = E_FAIL;
    const bool read = driver.GetParameter(status, id, buffer, setDefault);
    return RequestResult(read, status);
}

HRESULT IntelBlockChannel::ReadAndDiscard(IsstDspParamId id, uint8_t setDefault) {
    uint8_t unused = 0;
    return Read(id, setDefault, unused);
}

HRESULT IntelBlockChannel::Write(IsstDspParamId id, DspByteView block, uint8_t setDefault) {
    HRESULT status = E_FAIL;
    const bool written = driver.SetParameter(status, id, block, setDefault);
    return RequestResult(written, status);
}

void IntelBlockChannel::WriteIfDesigned(IsstDspParamId id, const std::optional<DspBytes>& block) {
    if (block) {
        Write(id, *block);
    }
}

void IntelBlockChannel::SetMultirateControls() {
    RunOptionalStep("QORAPOIntelDSP::SetMultirateControls::Error:: Failed to set multirate controls To DSP %s\n", [&] {
        const IntelMultirateBlock block;
        if (FAILED(Write(IsstDspParamId::kMultirate, BytesOf(block), kIsstNoSetDefault))) {
            return;
        }
        DspTrace("QORAPOIntelDSP::SetMultirateControls::Successfully completed Setparameter for %S", platformName);
        std::array<uint8_t, sizeof(block)> reply{};
        if (SUCCEEDED(ReadBytes(IsstDspParamId::kMultirate, kIsstNoSetDefault, reply)) && SameBytes(reply, block)) {
            DspTrace("QORAPOIntelDSP::SetMultirateControls::SUCCESS:: A multirate tuning is set for %S\n",
                     platformName);
        }
    });
}

void IntelBlockChannel::SetCrossoverControls(const QORDspControlMap& map) {
    RunOptionalStep(kDspErrorTrace,
                    [&] { WriteIfDesigned(IsstDspParamId::kCrossovers, DesignCrossoverBlock(map, dualRate)); });
}

void IntelBlockChannel::SetHPFControls(const QORDspControlMap& map) {
    RunOptionalStep(kDspErrorTrace, [&] { WriteIfDesigned(IsstDspParamId::kHighPass, DesignHPFBlock(map, dualRate)); });
}

void IntelBlockChannel::SetSUBLMControls(const QORDspControlMap& map) {
    RunOptionalStep(kDspErrorTrace, [&] { Write(IsstDspParamId::kSublmFilters, DesignSUBLMBlock(map)); });
}

void IntelBlockChannel::SetActiveEQControls(const QORDspControlMap& map) {
    RunOptionalStep("QORAPOIntelDSP::SetActiveEQControls::Error: %S\n", [&] {
        IntelAEQBlock block;
        FillAeqBlock<QORAPOIntelDSP_Utils::Converters>(map, block);
        Write(IsstDspParamId::kActiveEq, BytesOf(block));
    });
}

void IntelBlockChannel::SetHPEQControls(const QORDspControlMap& map) {
    RunOptionalStep(kDspErrorTrace, [&] {
        if (const std::optional<OrvixTuningBlob> blob = FindHeadphoneTuning(moduleFolder, map)) {
            Write(IsstDspParamId::kHeadphoneEq, BytesOf<IntelHPEQBlock>(blob->tuning.blocks.aeqAltFir));
        }
    });
}

void IntelBlockChannel::SetCTCBlob(const QORDspControlMap& map) {
    RunOptionalStep(kDspErrorTrace, [&] {
        const QORVEKValue* file = FindControl(map, "EFX:Orvix-CTC Blob");
        if (file == nullptr) {
            return;
        }
        if (const std::optional<IntelCTCBlock> block = ReadCrosstalkFile(moduleFolder, file->GetString())) {
            Write(IsstDspParamId::kCtc, BytesOf(*block));
        }
    });
}

void IntelBlockChannel::SetParametricEQCoefCML(const QORDspControlMap& map) {
    RunOptionalStep(kDspErrorTrace, [&] {
        if (const std::optional<IntelGPEQBlob> blob = LoadGpeqBlob(moduleFolder, map, kDspGpeqBlob48k)) {
            SendGpeqBlob(*blob, IsstDspParamId::kParametricEqCml, [&](IsstDspParamId id, DspByteView part) {
                Write(id, part);
                return true;
            });
        }
    });
}

void IntelBlockChannel::SetParametricEQCoef(const QORDspControlMap& map, const char* name, bool rate44k) {
    DspTrace("QORAPOIntelDSP::SetParametricEQCoef::Set coefficients for control %s\n", name);
    RunOptionalStep("QORAPOIntelDSP::SetParametricEQCoef::Error:%S\n", [&] {
        const std::optional<IntelGPEQBlob> blob = LoadGpeqBlob(moduleFolder, map, name);
        if (!blob) {
            DspTrace("QORAPOIntelDSP::SetParametricEQCoef::Failed::GPEQ blob file is not found for control %s\n", name);
            return;
        }
        SendGpeqBlob(*blob, rate44k ? IsstDspParamId::kParametricEq44k : IsstDspParamId::kParametricEq48k,
                     [&](IsstDspParamId id, DspByteView part) { return SUCCEEDED(Write(id, part)); });
    });
}

void IntelBlockChannel::SetParametricEQCoefForBothRates(const QORDspControlMap& map) {
    SetParametricEQCoef(map, kDspGpeqBlob48k, false);
    SetParametricEQCoef(map, kDspGpeqBlob44k, true);
}
