/*
 * Runs the effects engine on the host's channel buffers. The constructor creates the engine and a
 * utility object that shares its handle. SetFormat records the stream format in the utility and
 * restarts the engine; Process reads the channel count back from there to choose the channel
 * order. Tuning import and export go straight to the utility.
 */
#include "qor-orvix-util/QORTech_Orvix.h"

#include <array>

#include "common/QORTrace.h"
#include "qor-orvix-util/controls/QOROrvixUtility.h"
#include "qor-orvix-util/tech/ChannelList.h"

namespace {

/// How the engine takes a number of channels.
struct InputLayout {
    OrvixSpeakerMask mask;
    uint32_t count;
    std::array<uint32_t, kOrvixMaxChannels> channels;  ///< The caller's channel for each of the engine's inputs.
};

// The engine wants the centre first, and of 5.1 the low-frequency channel last.
constexpr InputLayout kStereo = {kOrvixMaskStereo, 2, {0, 1}};
// Engine input 3 reads the caller's channel 4, and input 5 reads channel 3.
constexpr InputLayout kSurround51 = {kOrvixMask51, 6, {2, 0, 1, 4, 5, 3}};
constexpr InputLayout kSurround71 = {kOrvixMask71, 8, {2, 0, 1, 3, 4, 5, 6, 7}};

// The result refers to a constant, so the address of its mask can be handed to the engine.
const InputLayout& LayoutOf(uint32_t channels) {
    if (channels == kSurround71.count) {
        return kSurround71;
    }
    return channels == kSurround51.count ? kSurround51 : kStereo;
}

bool IsSupportedChannelCount(uint32_t channels) {
    return channels >= kOrvixHostMinChannels && channels <= kOrvixMaxChannels;
}

}  // namespace

// The utility gets the address of the handle, not its value, because the engine is created only
// afterwards, in the body.
QORTech_Orvix::QORTech_Orvix(const char* apoSlot, const char* /*technologyName*/)
    : orvixUtility(std::make_unique<QOROrvixUtility>(&engine, apoSlot)) {
    SetUtility(orvixUtility.get());
    orvixCreate(&engine);  // Null after a failure, which every engine call then refuses.
}

QORTech_Orvix::~QORTech_Orvix() {
    orvixDestroy(engine);
}

uint32_t QORTech_Orvix::GetMaxFrameCount() {
    return kOrvixBlockFrames;
}

bool QORTech_Orvix::SetFormat(uint32_t channels, uint32_t sampleRate) {
    if (!IsSupportedChannelCount(channels) || RateFamilyOf(sampleRate) == RateFamily::kNone) {
        return false;
    }
    // The format is stored first, since RestartEngine reads the rate and the channel count back
    // from the utility.
    orvixUtility->SetStreamFormat(channels, sampleRate);
    RestartEngine();
    return true;
}

void QORTech_Orvix::RestartEngine() {
    const uint32_t sampleRate = orvixUtility->SampleRate();
    orvixSetParam(engine, kOrvixParamDefaults, nullptr);
    orvixSetParam(engine, kOrvixParamReset, nullptr);
    // Rate and mask follow the defaults and the reset, so that they hold whatever those two steps
    // set.
    orvixSetParam(engine, kOrvixParamSampleRate, &sampleRate);
    orvixSetParam(engine, kOrvixParamInputMask, &LayoutOf(orvixUtility->ChannelCount()).mask);
}

void QORTech_Orvix::ResetControls() {
    RestartEngine();
    orvixUtility->DisableGeqAndTreble();
    constexpr uint32_t kOff = 0;
    // The control catalogue lists three of these, SUBLM, MBHL and AEQ, as on by default.
    for (const OrvixParamId enable : {kOrvixParamAmbiEnable, kOrvixParamAmbiDeviceEnable, kOrvixParamSublmEnable,
                                      kOrvixParamMbhlEnable, kOrvixParamAeqEnable}) {
        orvixSetParam(engine, enable, &kOff);
    }
}

bool QORTech_Orvix::Process(QORChannelBuffer* in, QORChannelBuffer* out, uint32_t frames) {
    if (!IsSupportedChannelCount(orvixUtility->ChannelCount())) {
        CopyChannels(in, out, frames);
        return true;
    }

    // Room for all channels: an imported tuning can bypass the downmix, and the engine then looks for more outputs.
    void* inputs[kOrvixMaxChannels] = {};
    void* outputs[kOrvixMaxChannels] = {FindChannel(out, 0), FindChannel(out, 1)};
    const InputLayout& layout = LayoutOf(orvixUtility->ChannelCount());
    for (uint32_t k = 0; k < layout.count; ++k) {
        inputs[k] = FindChannel(in, layout.channels[k]);
        // Only the first two outputs are required. Without that limit a surround stream would fail
        // at k = 2, where the output is null on purpose.
        if (inputs[k] == nullptr || (k < kStereo.count && outputs[k] == nullptr)) {
            QORTrace(kTraceEngineHost, "Error: ptrsIn[%d]=0x%x, ptrsOut[%d]=0x%x\n", k, inputs[k], k, outputs[k]);
            return false;
        }
    }

    const OrvixResult result =
        orvixProcess(engine, inputs, 1, kOrvixFormatFloat, outputs, 1, kOrvixFormatFloat, static_cast<int32_t>(frames));
    if (result != kOrvixOk) {
        QORTrace(kTraceEngineHost, "*** Error:OrvixInstance=0x%p >> Orvix Audio Processing failed, rc=%d ***\n", engine,
                 result);
        return false;
    }
    // Success is traced once in the life of the wrapper, a failure on each call.
    if (firstSuccess) {
        QORTrace(kTraceEngineHost, "*** OK:OrvixInstance=0x%p >> Orvix Audio Processing, rc=%d ***\n", engine, result);
        firstSuccess = false;
    }
    return true;
}

void QORTech_Orvix::ExportTuning(std::vector<uint8_t>& out) {
    orvixUtility->ExportTuningBlob(out);
}

bool QORTech_Orvix::ImportTuning(const std::vector<uint8_t>& in) {
    return orvixUtility->ImportTuningBlob(in);
}
