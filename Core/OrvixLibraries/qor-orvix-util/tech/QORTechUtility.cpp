#include "qor-orvix-util/tech/QORTechUtility.h"

namespace {

template <typename List, typename Element>
bool CopyElement(const List& list, int32_t position, Element* out) {
    if (position < 0 || static_cast<size_t>(position) >= list.size()) {
        return false;
    }
    *out = list[position];
    return true;
}

}  // namespace

std::optional<QORTechValue> QORTechControlRecord::Field(uint32_t field) const {
    switch (field) {
        case kFieldName:
            return QORTechValue(definition->name.CStr());
        case kFieldEngineName:
            return QORTechValue(definition->engineName.CStr());
        case kFieldType:
            return QORTechValue(static_cast<int32_t>(definition->type));
        case kFieldIndex:
            return QORTechValue(static_cast<int32_t>(definition->index));
        case kFieldMin:
            return definition->min;
        case kFieldMax:
            return definition->max;
        case kFieldStep:
            return definition->step;
        case kFieldDefault:
            return definition->defaultValue;
        case kFieldValueCount:
            return QORTechValue(static_cast<int32_t>(definition->valueNames.size()));
        default:
            return std::nullopt;
    }
}

template <typename Operation>
int32_t QORTechUtility::ForwardToChild(uint32_t index, Operation operation) const {
    const uint32_t position = index - static_cast<uint32_t>(controls.size());
    uint32_t start = 0;
    for (const QORTechChildEntry& entry : children) {
        if (position < entry.endIndex) {
            const uint32_t local = position - start;
            return local < entry.child->GetControlCount() ? operation(*entry.child, local) : kTechBadIndex;
        }
        start = entry.endIndex;
    }
    return kTechBadIndex;
}

void QORTechUtility::AddControl(uint32_t index, const QORTechControlDef& definition) {
    controls.insert_or_assign(controls.end(), index, QORTechControlRecord{&definition});
}

void QORTechUtility::AddChild(IQORTechChildUtility& child) {
    children.push_back({ChildControlCount() + child.GetControlCount(), &child});
}

void QORTechUtility::SetTechInfo(const QORTechInfo& info) {
    techInfo = {
        {kTechInfoName, QORTechValue(info.name.c_str())},
        {kTechInfoShortName, QORTechValue(info.shortName.c_str())},
        {kTechInfoBuildText, QORTechValue(info.buildText.c_str())},
        {kTechInfoVersionText, QORTechValue(info.versionText.c_str())},
        {kTechInfoMaxChannels, QORTechValue(info.maxChannels)},
        {kTechInfoMinChannels, QORTechValue(info.minChannels)},
        {kTechInfoValue7, QORTechValue(info.infoValue7)},
        {kTechInfoValue8, QORTechValue(info.infoValue8)},
        {kTechInfoValue9, QORTechValue(info.infoValue9)},
        {kTechInfoValue10, QORTechValue(info.infoValue8)},
        {kTechInfoValue11, QORTechValue(info.infoValue11)},
    };
}

bool QORTechUtility::GetTechInfo(uint32_t id, QORTechValue* out) const {
    const auto found = techInfo.find(id);
    if (found == techInfo.end()) {
        return false;
    }
    *out = found->second;
    return true;
}

bool QORTechUtility::GetSampleRate(int32_t position, uint32_t* out) const {
    return CopyElement(sampleRates, position, out);
}

bool QORTechUtility::GetFormat(int32_t position, QORTechFormat* out) const {
    return CopyElement(formats, position, out);
}

void QORTechUtility::UpdateTechInfo10(uint32_t* value) {
    QORTechValue& stored = techInfo[kTechInfoValue10];
    if (stored.Integer() != 0) {
        *value = stored.Integer();
    }
    MyUpdateTechInfo10(value);
    stored = QORTechValue(static_cast<int32_t>(*value));
}

void QORTechUtility::ApplyAllControls() {
    for (const auto& [index, record] : controls) {
        if (IsOwnIndex(index)) {
            bool changed = false;
            SetControl(static_cast<int32_t>(index), &record.definition->defaultValue, &changed);
        }
    }
    for (const QORTechChildEntry& entry : children) {
        entry.child->ApplyAllControls();
    }
    MyAfterApplyAll();
}

uint32_t QORTechUtility::GetControlCount() const {
    return static_cast<uint32_t>(controls.size()) + ChildControlCount();
}

int32_t QORTechUtility::GetControlInfo(uint32_t index, uint32_t field, QORTechValue* out) const {
    if (!IsOwnIndex(index)) {
        return ForwardToChild(index,
                              [&](auto& child, uint32_t local) { return child.GetControlInfo(local, field, out); });
    }
    const auto found = controls.find(index);
    const std::optional<QORTechValue> value = found != controls.end() ? found->second.Field(field) : std::nullopt;
    if (!value) {
        return kTechInvalid;
    }
    *out = *value;
    return kTechOk;
}

int32_t QORTechUtility::GetControlValueName(int32_t index, int32_t valueIndex, QORTechValueName* out) const {
    if (!IsOwnIndex(index)) {
        return ForwardToChild(
            index, [&](auto& child, uint32_t local) { return child.GetControlValueName(local, valueIndex, out); });
    }
    const auto found = controls.find(index);
    const bool copied = found != controls.end() && CopyElement(found->second.definition->valueNames, valueIndex, out);
    return copied ? kTechOk : kTechInvalid;
}

int32_t QORTechUtility::SetControl(int32_t index, const QORTechValue* value, bool* changed) {
    if (IsOwnIndex(index)) {
        return MySetControl(index, value, changed);
    }
    *changed = false;
    return ForwardToChild(index, [&](auto& child, uint32_t local) { return child.SetControl(local, value); });
}

int32_t QORTechUtility::GetControl(int32_t index, QORTechValue* out) const {
    if (IsOwnIndex(index)) {
        return MyGetControl(index, out);
    }
    return ForwardToChild(index, [&](auto& child, uint32_t local) { return child.GetControl(local, out); });
}
