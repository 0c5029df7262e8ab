#pragma once

#include "qor-orvix-util/tech/QORTechControlDef.h"

inline constexpr int32_t kTechOk = 0;
/// No such control, field or value name; a value of the wrong kind; a format that is not supported.
inline constexpr int32_t kTechInvalid = -999;
/// An index beyond all controls.
inline constexpr int32_t kTechBadIndex = -1000;

/// What GetControlInfo tells about a control.
enum QORTechField : uint32_t {
    kFieldName = 0,
    kFieldEngineName = 1,
    kFieldType = 2,  ///< A QORTechControlType.
    kFieldIndex = 3,
    kFieldMin = 4,
    kFieldMax = 5,
    kFieldStep = 6,
    kFieldDefault = 7,
    kFieldValueCount = 8,  ///< 0 unless the control is a list.
};

/// What GetTechInfo tells about a technology. The first four are texts, the others integers.
enum QORTechInfoId : uint32_t {
    kTechInfoName = 0,
    kTechInfoShortName = 1,
    kTechInfoBuildText = 2,
    kTechInfoVersionText = 3,
    kTechInfoMaxChannels = 4,
    kTechInfoMinChannels = 5,
    kTechInfoValue7 = 7,
    kTechInfoValue8 = 8,
    kTechInfoValue9 = 9,
    kTechInfoValue10 = 10,  ///< Starts as value 8, then belongs to UpdateTechInfo10.
    kTechInfoValue11 = 11,
};

struct QORTechFormat {
    bool operator==(const QORTechFormat&) const = default;

    uint32_t bitsPerSample;
    uint8_t isFloat;
    uint8_t isPlanar;
};

inline constexpr QORTechFormat kPlanarFloatFormat = {32, 1, 1};

struct QORAudioBuffer {
    uint32_t channelCount;
    uint32_t frameCount;
    QORTechFormat format;
    float* const* channels;
};

/// Describes one processing technology and holds its controls, which have dense indexes from 0. An int32_t result is
/// one of the kTech codes, and a call that fails leaves its out arguments untouched. Calls must not overlap.
class IQORTechUtility {
public:
    virtual ~IQORTechUtility() = default;

    virtual bool GetTechInfo(uint32_t id, QORTechValue* out) const = 0;
    /// The supported rates and formats; false beyond the end of the list.
    virtual bool GetSampleRate(int32_t position, uint32_t* out) const = 0;
    virtual bool GetFormat(int32_t position, QORTechFormat* out) const = 0;
    /// Takes the caller's proposal only while the stored value is 0, lets the technology adjust it, and stores it.
    virtual void UpdateTechInfo10(uint32_t* value) = 0;

    virtual int32_t SetSampleRate(uint32_t rate, bool* changed) = 0;
    virtual int32_t IsFormatSupported(const QORAudioBuffer* in, const QORAudioBuffer* out, uint32_t frames) = 0;

    /// Sets every control to its default.
    virtual void ApplyAllControls() = 0;
    virtual uint32_t GetControlCount() const = 0;
    virtual int32_t GetControlInfo(uint32_t index, uint32_t field, QORTechValue* out) const = 0;
    virtual int32_t GetControlValueName(int32_t index, int32_t valueIndex, QORTechValueName* out) const = 0;
    virtual int32_t SetControl(int32_t index, const QORTechValue* value, bool* changed) = 0;
    virtual int32_t GetControl(int32_t index, QORTechValue* out) const = 0;

    // Handed to the technology as they come.
    virtual int32_t Extension13(void* argument) = 0;
    virtual int32_t Extension14(bool argument) = 0;
    virtual int32_t SetCapxStatus(bool capx) = 0;
    virtual int32_t Extension16(void* argument) = 0;
    virtual bool Extension17(void* argument) = 0;
    virtual bool Extension18(void* argument) = 0;
};
