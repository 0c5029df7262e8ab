#pragma once

#include <string>
#include <vector>

#include "engine/orvix.h"
#include "qor-orvix-util/controls/ControlCatalogue.h"
#include "qor-orvix-util/controls/ControlConversion.h"
#include "qor-orvix-util/controls/QORTechRangedValue.h"
#include "qor-orvix-util/controls/RateFamily.h"
#include "qor-orvix-util/tech/QORTechUtility.h"
#include "qor-orvix-util/tuning/OrvixTuningBlob.h"

inline constexpr uint32_t kOrvixHostMinChannels = 2;

struct QORTechControlEntry {
    const QORTechControlDef* definition;
    QORTechValue current;  ///< The last value that was in range, whatever the engine made of it.
};

/// The effects engine as a technology: turns the controls of the catalogue into parameters of one engine instance, and
/// exports and imports that instance's tuning.
///
/// Setting a control answers kTechOk also for a value out of range, which changes nothing, and for a file that is
/// missing or a parameter that the engine refuses. Only a text for a number, or a number for a text, is an error.
class QOROrvixUtility final : public QORTechUtility {
public:
    /// `handle` is where the owner keeps the instance; that may be null, and may be set later. `slot` may be null.
    QOROrvixUtility(OrvixInstance* const* handle, const char* slot);

    /// Only remembered, for the filter designs and the files: the owner gives the engine its format.
    void SetStreamFormat(uint32_t channels, uint32_t rate);
    uint32_t ChannelCount() const { return channelCount; }
    uint32_t SampleRate() const { return sampleRate; }

    /// The band gains and the treble level stay.
    void DisableGeqAndTreble();

    /// Replaces `out` by the bytes of an OrvixTuningBlob. The graphic EQ and the treble reach the engine only here, and
    /// always replace what an imported tuning had: its ten-band EQ is selected and switched as the controls say.
    void ExportTuningBlob(std::vector<uint8_t>& out);

    /// True when the engine took all of the blob. Input shorter than a blob changes nothing.
    bool ImportTuningBlob(const std::vector<uint8_t>& in);

protected:
    int32_t MySetSampleRate(uint32_t rate, bool* changed) override;
    int32_t MyIsFormatSupported(const QORAudioBuffer* in, const QORAudioBuffer* out, uint32_t frames) override;
    int32_t MySetControl(int32_t row, const QORTechValue* value, bool* changed) override;
    int32_t MyGetControl(int32_t row, QORTechValue* out) const override;
    int32_t MyExtension13(void* /*argument*/) override { return kTechOk; }
    int32_t MyExtension14(bool /*argument*/) override { return kTechOk; }
    int32_t MySetCapxStatus(bool capx) override;

private:
    /// `value` has the type that the engine reads for `id`.
    template <typename Value>
    OrvixResult Send(OrvixParamId id, const Value& value) {
        return orvixSetParam(*engineHandle, id, &value);
    }
    OrvixResult Send(OrvixParamId id, const EngineWord& word);

    bool IsRow(int32_t row) const { return row >= 0 && static_cast<size_t>(row) < entries.size(); }
    const QORTechValue& Current(OrvixControlRow row) const { return entries[row].current; }

    // QOROrvixUtility.cpp
    void InitTechInfo();
    void BuildControlTable();
    void ApplyGeqGains();
    /// Sets the six parameters of a stored tuning, but never holds the engine. True when the engine took all six.
    bool ApplyTuningBlob(const OrvixTuningBlob& blob);

    // QOROrvixUtilityNumbers.cpp
    void SetNumericControl(int32_t row, const QORTechValue& value);

    // QOROrvixUtilitySpecial.cpp. These read the current values, the new one among them.
    int32_t SetSpecialControl(int32_t row, const QORTechValue* value);
    bool SendSpecial(int32_t row, const QORTechValue& value);
    bool StoreToneControl(int32_t row, const QORTechValue& value);
    bool SendBypass(bool bypass);
    bool SendHighPass();
    bool SendCrossovers();
    bool SendSpeakerTuning(int32_t row);
    bool SendBassLevel(int32_t row, const QORTechValue& value);
    bool SendBassFilters(float level);
    bool SendDeLevel(int32_t row, const QORTechValue& value);

    // QOROrvixUtilityTexts.cpp
    void SetTextControl(int32_t row, const QORTechValue& value);
    void LoadParametricEq(QORTechControlEntry& entry);
    void LoadHeadphoneEq(const QORTechControlEntry& entry, bool fallBackToFile);
    void SendHearingTest(const QORTechControlEntry& entry);

    std::vector<QORTechControlEntry> entries;  ///< By row.
    OrvixInstance* const* engineHandle;
    uint32_t sampleRate = 48000;
    uint32_t channelCount = 0;
    std::string apoSlot;
    ToneSettings tone;
    QORTechRangedValue bassLevel;
    QORTechRangedValue deLevel;
    /// Keeps the headphone EQ from being read from the registry. Every export and import sets it again.
    bool capxFlag = true;
};
