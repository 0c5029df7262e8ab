#pragma once

#include <cstdint>
#include <vector>

#include "common/catalogue/QORTechControlDesc.h"

/// One channel of a block of audio, in a singly linked list that is circular or ends at a null link.
struct QORChannelBuffer {
    float* buffer = nullptr;
    uint32_t channel = 0;
    QORChannelBuffer* next = nullptr;
};

/// One processing technology: its controls by their engine names, its audio and its tuning state.
///
/// The order of the operations is a binary contract with the processing library, which Microsoft's compiler builds.
/// That compiler gives a virtual destructor one slot and GCC gives it two, so slot 0 is spelt out as Destroy() and the
/// destructor is not virtual. An implementation declares a virtual destructor of its own, which lands behind these
/// slots. Overloads would be reordered too: add none.
class IQORDSP {
public:
    /// The flag of Destroy() that also frees the object's memory.
    static constexpr uint32_t kFreeMemory = 1;

    /// Runs the destructor and answers the object's address.
    virtual void* Destroy(uint32_t flags) = 0;

    virtual const char* GetName() = 0;
    /// Four version numbers, a byte each, the major one highest.
    virtual uint32_t GetLibraryVersion() = 0;
    virtual uint32_t GetTechVersion() = 0;
    virtual uint32_t GetMaxFrameCount() = 0;
    virtual uint32_t GetTechInfoValue11() = 0;

    /// Slot 6. Answers the number of controls and, unless that is 0 or `out` is null, their array, which lives as long
    /// as the object.
    virtual uint32_t GetControls(QORTechControlDesc** out) = 0;
    /// Slot 7. A second list that is asked for first and whose `scale` fields mean nothing; 0 when there is none.
    virtual uint32_t GetControlsEx(QORTechControlDesc** out) = 0;

    /// `value` is a signed number in the integer units of the control's descriptor.
    virtual bool SetControlValue(const char* name, uint32_t value) = 0;
    /// Sets an enumeration by a value name, or a text control.
    virtual bool SetControlEnum(const char* name, const char* text) = 0;
    virtual bool Extension10() = 0;
    virtual bool GetControlValue(const char* name, uint32_t* out) = 0;
    /// The text belongs to the object.
    virtual bool GetControlEnum(const char* name, const char** out) = 0;

    virtual bool Extension13(void* argument) = 0;
    virtual bool Extension14(bool argument) = 0;
    /// Tells whether the endpoint keeps its settings in the APOs' property stores.
    virtual bool SetCapxStatus(bool capx) = 0;
    virtual bool Extension16() = 0;
    virtual uint32_t Extension17() = 0;
    virtual bool Extension18() = 0;

    virtual bool SetFormat(uint32_t channels, uint32_t sampleRate) = 0;
    virtual bool Process(QORChannelBuffer* in, QORChannelBuffer* out, uint32_t frames) = 0;

    virtual void ExportTuning(std::vector<uint8_t>& out) = 0;
    virtual bool ImportTuning(const std::vector<uint8_t>& in) = 0;
    virtual void ResetControls() = 0;

protected:
    ~IQORDSP() = default;
};
