// The text rows: coefficient files, the headphone EQ and hearing tests.
#include <cstring>

#include "common/QORTrace.h"
#include "common/values/TextConversions.h"
#include "qor-orvix-util/controls/QOROrvixUtility.h"
#include "qor-orvix-util/platform/HostPlatform.h"
#include "qor-orvix-util/tuning/HearingTest.h"
#include "qor-orvix-util/tuning/TuningFiles.h"

void QOROrvixUtility::SetTextControl(int32_t row, const QORTechValue& value) {
    QORTechControlEntry& entry = entries[row];
    // Only the headphone name is skipped when it is unchanged. Setting another text row again
    // reads its file again, which picks up changed contents.
    if (row == kRowHeadphoneName && std::strcmp(value.Text(), entry.current.Text()) == 0) {
        return;
    }
    // Remembered whether or not the loading below succeeds.
    entry.current = value;

    const RateFamily family = RateFamilyOf(sampleRate);
    switch (row) {
        case kRowBlobFile:
            if (const auto blob = ReadTuningFile(LibraryFolder(), value.Text())) {
                ApplyTuningBlob(*blob);
            }
            break;
        case kRowCtcBlob:
            if (const auto record = ReadCrosstalkFile(LibraryFolder(), value.Text())) {
                Send(kOrvixParamAmbiDeviceTuning, *record);
            }
            break;
        case kRowGpeqBlob48k:
        case kRowGpeqBlob44k:
            // Each row serves one rate family: at 96000 Hz the 48k row loads its file and the 44k
            // row only remembers the name. At an unlisted rate neither loads.
            if (family == (row == kRowGpeqBlob48k ? RateFamily::k48k : RateFamily::k44k)) {
                LoadParametricEq(entry);
            }
            break;
        case kRowHpeqBlob48k:
        case kRowHpeqBlob44k:
            if (family == (row == kRowHpeqBlob48k ? RateFamily::k48k : RateFamily::k44k)) {
                LoadHeadphoneEq(entry, /*fallBackToFile=*/true);
            }
            break;
        case kRowHeadphoneName:
            // Unlisted rates must be kept out here, since LoadHeadphoneEq takes everything that is
            // not 48k for 44k.
            if (family != RateFamily::kNone) {
                LoadHeadphoneEq(entry, /*fallBackToFile=*/false);
            }
            break;
        case kRowVaeqHearingTest:
        case kRowVaeqRefHearingTest:
        case kRowPereqHearingTest:
        case kRowPereqRefHearingTest:
            SendHearingTest(entry);
            break;
        default:  // Only remembered.
            break;
    }
}

void QOROrvixUtility::LoadParametricEq(QORTechControlEntry& entry) {
    const std::string name = entry.current.Text();
    const std::wstring folder = LibraryFolder();
    // If the file cannot be read, the control keeps the name as it was set and nothing is sent.
    if (const auto record = ReadParametricEqFile(folder, name)) {
        // The control tells which file was loaded: by its full path, where narrow text can hold that.
        entry.current = QORTechValue((WideToNarrow(folder) + name).c_str());
        Send(kOrvixParamAeqCoeffs, *record);
    }
}

void QOROrvixUtility::LoadHeadphoneEq(const QORTechControlEntry& entry, bool fallBackToFile) {
    std::optional<OrvixTuningBlob> blob;
    // A stored tuning goes before the file. With the flag set, a headphone name loads nothing, as
    // it has no file to fall back to.
    if (!capxFlag) {
        const bool is48k = RateFamilyOf(sampleRate) == RateFamily::k48k;
        blob = ReadStoredHeadphoneTuning(is48k ? kHeadphoneTuningValue48k : kHeadphoneTuningValue44k);
    }
    if (!blob && fallBackToFile) {
        blob = ReadHeadphoneEqFile(LibraryFolder(), entry.current.Text());
    }
    // Leaves before the output device is switched, so a missing tuning changes nothing in the
    // engine.
    if (!blob) {
        return;
    }

    constexpr uint32_t kHeadphones = 1;
    // Sent directly, so the remembered value of kRowOutputDevice does not change.
    Send(kOrvixParamOutputDevice, kHeadphones);
    Send(kOrvixParamAeqAltFir, blob->tuning.blocks.aeqAltFir);
    const OrvixResult result = Send(kOrvixParamAeqCoeffs, blob->tuning.blocks.aeq);
    if (result != kOrvixOk) {
        QORTrace(kTraceEngineHost,
                 "MySetControl: Info: IIR filters are not enabled  Control Name=%s  Value=%s, OrvixError=%d\n",
                 entry.definition->name, entry.current, result);
    }
}

void QOROrvixUtility::SendHearingTest(const QORTechControlEntry& entry) {
    const std::string_view text = entry.current.Text();
    // An empty text sends nothing, so the engine keeps the test it had.
    if (!text.empty()) {
        // Points that the parser does not fill are sent as 0.
        int32_t values[kOrvixHearingTestPoints] = {};
        ParseHearingTest(text, values);
        // The array is taken by reference, so its address covers all points.
        Send(entry.definition->engineId, values);
    }
}
