// The utility's description of the engine, and the tuning blob.
#include "qor-orvix-util/controls/QOROrvixUtility.h"

#include <cstring>

#include "qor-orvix-util/QORDebugTrace.h"

namespace {

/// Calls `visit(id, part)` for the six engine parameters of a blob, in the order in which they are applied.
template <typename Blob, typename Visit>
void ForEachTuningParameter(Blob& blob, Visit visit) {
    // An import therefore sends the hold state ahead of the fader and the tuning.
    visit(kOrvixParamHoldState, blob.fader.holdState);
    visit(kOrvixParamFadeInBlocks, blob.fader.fadeInBlocks);
    visit(kOrvixParamHoldBlocks, blob.fader.holdBlocks);
    visit(kOrvixParamFadeOutBlocks, blob.fader.fadeOutBlocks);
    visit(kOrvixParamFader, blob.fader.fader);
    visit(kOrvixParamTuning, blob.tuning);
}

}  // namespace

QOROrvixUtility::QOROrvixUtility(OrvixInstance* const* handle, const char* slot)
    : engineHandle(handle), apoSlot(slot != nullptr ? slot : "") {
    // The table must be built before the two levels are seeded, since Current() indexes entries,
    // which is empty until then.
    InitTechInfo();
    BuildControlTable();
    bassLevel.SetInput(Current(kRowSublmBassLevel));
    deLevel.SetInput(Current(kRowDeLevel));
}

void QOROrvixUtility::InitTechInfo() {
    const char* buildText = "";
    // Asked without an instance, because the owner may not have one yet.
    orvixGetParam(nullptr, kOrvixParamBuildInfo, &buildText);
    SetTechInfo({.name = "QOR Orvix",
                 .shortName = "Orvix",
                 .buildText = buildText,
                 .versionText = "2.0.19.0",
                 .maxChannels = kOrvixMaxChannels,
                 .minChannels = kOrvixHostMinChannels,
                 .infoValue7 = 0,
                 .infoValue8 = 1,
                 .infoValue9 = 1024,
                 .infoValue11 = 76});
    sampleRates.assign(kOrvixHostSampleRates.begin(), kOrvixHostSampleRates.end());
    formats = {kPlanarFloatFormat};
}

void QOROrvixUtility::BuildControlTable() {
    const std::span<const QORTechControlDef> catalogue = OrvixControlCatalogue();
    entries.reserve(catalogue.size());
    for (const QORTechControlDef& definition : catalogue) {
        // The index is the size before the push, so control index, catalogue position and
        // entries[index] are one number. The defaults are only remembered here, not sent to the
        // engine.
        AddControl(static_cast<uint32_t>(entries.size()), definition);
        entries.push_back({&definition, definition.defaultValue});
    }
}

// Redesigns nothing: a filter follows the new rate when one of its controls is next set.
void QOROrvixUtility::SetStreamFormat(uint32_t channels, uint32_t rate) {
    channelCount = channels;
    sampleRate = rate;
}

// Takes the rate unchecked. One that is not in the host's list belongs to no rate family, so its
// filters are designed for 48000 Hz and the equalizer files are not loaded.
int32_t QOROrvixUtility::MySetSampleRate(uint32_t rate, bool* /*changed*/) {
    sampleRate = rate;
    return kTechOk;
}

int32_t QOROrvixUtility::MyIsFormatSupported(const QORAudioBuffer* in, const QORAudioBuffer* out, uint32_t /*frames*/) {
    const bool listed = std::find(formats.begin(), formats.end(), in->format) != formats.end();
    // Input and output must have the same listed format, and the block may not exceed
    // kOrvixBlockFrames; the frames argument plays no part.
    return in->frameCount <= kOrvixBlockFrames && in->format == out->format && listed ? kTechOk : kTechInvalid;
}

int32_t QOROrvixUtility::MySetCapxStatus(bool capx) {
    static constexpr QORTraceSite kSite = {"qor-orvix-util", 818, "QOROrvixUtility::MySetCapxStatus"};
    // Takes effect when a headphone row is next set; nothing is reloaded here.
    capxFlag = capx;
    QORDebugTrace(&kSite, kDebugTraceFlag, kDebugTraceLevel, "QOROrvixUtility::MySetCapxStatus CAPX or NON CAPX =%d\n",
                  capx);
    return kTechOk;
}

void QOROrvixUtility::DisableGeqAndTreble() {
    tone.geqEnabled = false;
    tone.trebleEnabled = false;
}

void QOROrvixUtility::ApplyGeqGains() {
    // Relies on the band parameters having consecutive ids, in the order of BandWords().
    OrvixParamId id = kOrvixParamGeqBand0;
    for (const int16_t word : tone.BandWords()) {
        Send(id++, word);
    }
}

void QOROrvixUtility::ExportTuningBlob(std::vector<uint8_t>& out) {
    constexpr uint32_t kTenBands = 0;
    capxFlag = true;
    Send(kOrvixParamGeqBandType, kTenBands);
    // Send passes the address of its argument, so the switch has to be a full uint32_t and not a
    // one-byte bool.
    Send(kOrvixParamGeq5Enable, uint32_t{false});
    Send(kOrvixParamGeqEnable, uint32_t{tone.IsActive()});
    if (tone.IsActive()) {
        ApplyGeqGains();
    }

    // Read back after the tone settings were sent, so that the blob contains them. It starts
    // zeroed, so whatever the engine does not fill is exported as zeros.
    OrvixTuningBlob blob{};
    ForEachTuningParameter(blob, [this](OrvixParamId id, auto& part) { orvixGetParam(*engineHandle, id, &part); });
    const auto* bytes = reinterpret_cast<const uint8_t*>(&blob);
    out.assign(bytes, bytes + sizeof(blob));
}

bool QOROrvixUtility::ImportTuningBlob(const std::vector<uint8_t>& in) {
    if (in.size() < sizeof(OrvixTuningBlob)) {
        return false;
    }
    capxFlag = true;
    OrvixTuningBlob blob;
    // Bytes beyond the size of a blob are ignored.
    std::memcpy(&blob, in.data(), sizeof(blob));
    return ApplyTuningBlob(blob);
}

bool QOROrvixUtility::ApplyTuningBlob(const OrvixTuningBlob& blob) {
    // A hold belongs to the engine that a tuning was read from, at the moment it was read. Taken over, it would keep
    // every later control change from this engine, and from the exports, until the next reset.
    constexpr uint32_t kNotHeld = 0;
    bool accepted = true;
    // A refusal does not stop the loop: the remaining parameters are still sent and nothing is
    // rolled back, so false can mean a partly applied tuning.
    ForEachTuningParameter(blob, [&](OrvixParamId id, const auto& part) {
        const OrvixResult result = id == kOrvixParamHoldState ? Send(id, kNotHeld) : Send(id, part);
        accepted &= result == kOrvixOk;
    });
    return accepted;
}
