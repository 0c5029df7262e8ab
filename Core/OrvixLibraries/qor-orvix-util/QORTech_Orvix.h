#pragma once

#include <memory>

#include "qor-orvix-util/tech/QORTech_UtilBase.h"

struct OrvixInstance;
class QOROrvixUtility;

/// One instance of the effects engine behind IQORDSP. The controller uses it as a calculator: it sets controls by name
/// and exports the resulting tuning. When the engine cannot be created, the wrapper still stores control values.
///
/// Calls on one wrapper must not overlap; separate wrappers may be made and used on separate threads.
class QORTech_Orvix final : public QORTech_UtilBase {
public:
    static constexpr char kName[] = "QOR Orvix";

    /// `apoSlot` is "SFX", "MFX" or "EFX". Either text may be null, and nothing depends on them.
    QORTech_Orvix(const char* apoSlot, const char* technologyName);
    ~QORTech_Orvix() override;

    const char* GetName() override { return kName; }
    uint32_t GetMaxFrameCount() override;
    bool Extension18() override { return true; }

    /// Takes 2 to 8 channels at 44100 or 48000 Hz, or two or four times that, and returns the engine to its defaults.
    /// Six channels are 5.1 and eight are 7.1; of any other number the engine gets the first two.
    bool SetFormat(uint32_t channels, uint32_t sampleRate) override;

    /// Writes channels 0 and 1 of `out`, one engine block late. False when a channel is missing or the engine fails.
    /// Before SetFormat, every channel is copied.
    bool Process(QORChannelBuffer* in, QORChannelBuffer* out, uint32_t frames) override;

    /// The bytes of an OrvixTuningBlob.
    void ExportTuning(std::vector<uint8_t>& out) override;
    bool ImportTuning(const std::vector<uint8_t>& in) override;

    /// Prepares for a whole operating mode: the engine's defaults, with every effect that a mode may leave out switched
    /// off. The controls keep their current values.
    void ResetControls() override;

private:
    void RestartEngine();

    OrvixInstance* engine = nullptr;  ///< Owned. The utility holds the address of this member.
    std::unique_ptr<QOROrvixUtility> orvixUtility;
    bool firstSuccess = true;
};
