#include "qor-orvix-util/tech/QORTech_UtilBase.h"

#include <cstdio>

#include "common/values/Saturation.h"
#include "qor-orvix-util/tech/ChannelList.h"

namespace {

constexpr size_t kMaxControlTextLength = 254;

/// "2.0.19.0" gives 0x02001300. Numbers that the text lacks are 0.
uint32_t PackVersion(const char* text) {
    int parts[4] = {};
    std::sscanf(text, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
    uint32_t packed = 0;
    for (const int part : parts) {
        packed = packed << 8 | static_cast<uint32_t>(part);
    }
    return packed;
}

bool IsScaled(const QORTechControlDesc& control) {
    return control.scaleType == QORControlScale::kBy100 || control.scaleType == QORControlScale::kCustom;
}

/// The real value of `units`, of the same kind as `current`.
QORTechValue FromIntegerUnits(const QORTechControlDesc& control, const QORTechValue& current, int32_t units) {
    const float real = IsScaled(control) ? static_cast<float>(units) / control.scale : static_cast<float>(units);
    if (current.IsFloat()) {
        return QORTechValue(real);
    }
    return QORTechValue(IsScaled(control) ? TruncateSaturated<int32_t>(real) : units);
}

/// A scaled value is rounded, so that what was set reads back: 0.53 times 100 is just under 53. An unscaled float
/// counts in whole units, and only its integer part is read.
int32_t ToIntegerUnits(const QORTechControlDesc& control, const QORTechValue& value) {
    if (!IsScaled(control)) {
        return value.IsInteger() ? value.Integer() : TruncateSaturated<int32_t>(value.Float());
    }
    const float real = value.IsFloat() ? value.Float() : static_cast<float>(value.Integer());
    return RoundSaturated<int32_t>(real * control.scale);
}

}  // namespace

void* QORTech_UtilBase::Destroy(uint32_t flags) {
    const auto address = reinterpret_cast<uintptr_t>(this);
    if ((flags & kFreeMemory) != 0) {
        delete this;
    } else {
        this->~QORTech_UtilBase();
    }
    return reinterpret_cast<void*>(address);
}

uint32_t QORTech_UtilBase::SetUtility(IQORTechUtility* techUtility) {
    utility = techUtility;
    return GetControls(nullptr);
}

QORTechValue QORTech_UtilBase::ReadTechInfo(QORTechInfoId id) const {
    QORTechValue value;
    if (utility != nullptr) {
        utility->GetTechInfo(id, &value);
    }
    return value;
}

uint32_t QORTech_UtilBase::GetLibraryVersion() {
    return PackVersion(ReadTechInfo(kTechInfoBuildText).Text());
}

uint32_t QORTech_UtilBase::GetTechVersion() {
    return PackVersion(ReadTechInfo(kTechInfoVersionText).Text());
}

uint32_t QORTech_UtilBase::GetMaxFrameCount() {
    return ReadTechInfo(kTechInfoValue8).Integer();
}

uint32_t QORTech_UtilBase::GetTechInfoValue11() {
    return ReadTechInfo(kTechInfoValue11).Integer();
}

uint32_t QORTech_UtilBase::GetControls(QORTechControlDesc** out) {
    if (controls.Descriptors().empty() && utility != nullptr) {
        controls.Build(*utility);
    }
    const std::span<QORTechControlDesc> descriptors = controls.Descriptors();
    if (out != nullptr && !descriptors.empty()) {
        *out = descriptors.data();
    }
    return static_cast<uint32_t>(descriptors.size());
}

int32_t QORTech_UtilBase::FindControl(const char* name) const {
    return name != nullptr && utility != nullptr ? controls.Find(name) : -1;
}

int32_t QORTech_UtilBase::ReadControl(const char* name, bool enumeration, QORTechValue& current) {
    const int32_t position = FindControl(name);
    if (position < 0 || (controls.Descriptors()[position].scaleType == QORControlScale::kEnum) != enumeration) {
        return -1;
    }
    return utility->GetControl(position, &current) == kTechOk ? position : -1;
}

bool QORTech_UtilBase::WriteControl(int32_t position, const QORTechValue& value) {
    bool changed = false;
    return utility->SetControl(position, &value, &changed) == kTechOk;
}

bool QORTech_UtilBase::SetControlValue(const char* name, uint32_t value) {
    QORTechValue current;
    const int32_t position = ReadControl(name, false, current);
    if (position < 0 || current.IsText()) {
        return false;
    }
    const QORTechControlDesc& control = controls.Descriptors()[position];
    return WriteControl(position, FromIntegerUnits(control, current, static_cast<int32_t>(value)));
}

bool QORTech_UtilBase::SetControlEnum(const char* name, const char* text) {
    const int32_t position = FindControl(name);
    if (position < 0 || text == nullptr) {
        return false;
    }
    if (controls.Descriptors()[position].scaleType != QORControlScale::kEnum) {
        const std::string cut(std::string_view(text).substr(0, kMaxControlTextLength));
        return WriteControl(position, QORTechValue(cut.c_str()));
    }
    QORTechValueName valueName;
    for (int32_t k = 0; utility->GetControlValueName(position, k, &valueName) == kTechOk; ++k) {
        if (valueName.engineName.Str() == text &&
            WriteControl(position, QORTechValue(static_cast<int32_t>(valueName.index)))) {
            return true;
        }
    }
    return false;
}

bool QORTech_UtilBase::GetControlValue(const char* name, uint32_t* out) {
    QORTechValue current;
    const int32_t position = ReadControl(name, false, current);
    if (position < 0 || out == nullptr) {
        return false;
    }
    if (!current.IsText()) {
        *out = ToIntegerUnits(controls.Descriptors()[position], current);
    }
    return true;
}

bool QORTech_UtilBase::GetControlEnum(const char* name, const char** out) {
    QORTechValue current;
    const int32_t position = ReadControl(name, true, current);
    if (position < 0 || out == nullptr) {
        return false;
    }
    const QORTechControlDesc& control = controls.Descriptors()[position];
    QORTechValueName valueName;
    for (uint32_t k = 0; k < control.count && utility->GetControlValueName(position, k, &valueName) == kTechOk; ++k) {
        if (static_cast<int32_t>(valueName.index) == current.Integer()) {
            *out = control.valueNames[k];
            return true;
        }
    }
    return false;
}

bool QORTech_UtilBase::Extension13(void* argument) {
    return utility != nullptr && utility->Extension13(argument) == kTechOk;
}

bool QORTech_UtilBase::Extension14(bool argument) {
    return utility != nullptr && utility->Extension14(argument) == kTechOk;
}

bool QORTech_UtilBase::SetCapxStatus(bool capx) {
    return utility != nullptr && utility->SetCapxStatus(capx) == kTechOk;
}

bool QORTech_UtilBase::SetFormat(uint32_t channels, uint32_t sampleRate) {
    channelCount = channels;
    bool changed = false;
    return utility != nullptr && utility->SetSampleRate(sampleRate, &changed) == kTechOk;
}

bool QORTech_UtilBase::Process(QORChannelBuffer* in, QORChannelBuffer* out, uint32_t frames) {
    constexpr uint32_t kStereo = 2;
    if (channelCount < kStereo || utility == nullptr) {
        CopyChannels(in, out, frames);
        return true;
    }
    float* const inputs[kStereo] = {FindChannel(in, 0), FindChannel(in, 1)};
    float* const outputs[kStereo] = {FindChannel(out, 0), FindChannel(out, 1)};
    const QORAudioBuffer input = {kStereo, frames, kPlanarFloatFormat, inputs};
    const QORAudioBuffer output = {kStereo, frames, kPlanarFloatFormat, outputs};
    utility->IsFormatSupported(&input, &output, frames);
    return true;
}
