#pragma once

#include "common/catalogue/IQORDSP.h"
#include "qor-orvix-util/tech/ControlDescriptorList.h"

/// IQORDSP on top of a technology utility: controls by name and in integer units, where the utility has indexes and
/// tagged values. An operation that fails answers false or 0 and changes nothing. Calls must not overlap.
class QORTech_UtilBase : public IQORDSP {
public:
    virtual ~QORTech_UtilBase() = default;
    void* Destroy(uint32_t flags) final;

    uint32_t GetLibraryVersion() override;
    uint32_t GetTechVersion() override;
    uint32_t GetMaxFrameCount() override;
    uint32_t GetTechInfoValue11() override;

    /// The list is built on first demand and never again.
    uint32_t GetControls(QORTechControlDesc** out) override;
    uint32_t GetControlsEx(QORTechControlDesc** /*out*/) override { return 0; }

    /// Refuses enumerations and text controls. A value outside the control's range is ignored, and answers true.
    bool SetControlValue(const char* name, uint32_t value) override;
    /// A text is cut to 254 characters. Refuses controls that are numbers.
    bool SetControlEnum(const char* name, const char* text) override;
    bool Extension10() override { return false; }
    /// Refuses enumerations; answers true without writing for a control that holds a text.
    bool GetControlValue(const char* name, uint32_t* out) override;
    bool GetControlEnum(const char* name, const char** out) override;

    bool Extension13(void* argument) override;
    bool Extension14(bool argument) override;
    bool SetCapxStatus(bool capx) override;
    bool Extension16() override { return false; }
    uint32_t Extension17() override { return 0; }

    bool SetFormat(uint32_t channels, uint32_t sampleRate) override;
    /// Copies the channels when there are fewer than two; otherwise shows the utility channels 0 and 1.
    bool Process(QORChannelBuffer* in, QORChannelBuffer* out, uint32_t frames) override;

    void ExportTuning(std::vector<uint8_t>& /*out*/) override {}
    bool ImportTuning(const std::vector<uint8_t>& /*in*/) override { return true; }
    void ResetControls() override {}

    /// The utility is not owned. Answers the number of controls; a list that is already built stays.
    virtual uint32_t SetUtility(IQORTechUtility* techUtility);

    /// Position of the control with exactly this name, or -1.
    int32_t FindControl(const char* name) const;

private:
    /// The integer 0 when the utility has no such entry.
    QORTechValue ReadTechInfo(QORTechInfoId id) const;
    /// Finds a control that is an enumeration, or one that is not, and reads its current value. Answers -1 otherwise.
    int32_t ReadControl(const char* name, bool enumeration, QORTechValue& current);
    bool WriteControl(int32_t position, const QORTechValue& value);

    IQORTechUtility* utility = nullptr;
    uint32_t channelCount = 0;
    ControlDescriptorList controls;
};
