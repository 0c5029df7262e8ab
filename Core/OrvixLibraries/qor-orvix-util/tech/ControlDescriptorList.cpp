/*
 * Turns the controls of a tech utility into plain descriptors whose text pointers lead into
 * strings that the list itself owns. Build reads the numbers and collects the texts control by
 * control, with AddValueNames adding the names of an enumeration. PointAtTexts has to come last,
 * since a string vector that grows moves its strings. Another Build replaces the strings, so
 * pointers taken from the earlier descriptors are then invalid.
 */
#include "qor-orvix-util/tech/ControlDescriptorList.h"

#include <algorithm>

#include "common/values/Saturation.h"

namespace {

/// The integer 0 for a field that the control lacks.
QORTechValue ReadField(const IQORTechUtility& utility, uint32_t index, QORTechField field) {
    QORTechValue value;
    utility.GetControlInfo(index, field, &value);
    return value;
}

/// A float counts in steps; a text has no number.
int32_t ToIntegerUnits(const QORTechValue& value, float step, int32_t forText) {
    if (value.IsText()) {
        return forText;
    }
    return value.IsFloat() ? TruncateSaturated<int32_t>(value.Float() / step) : value.Integer();
}

/// All but the texts, as for a control that is no enumeration.
QORTechControlDesc DescribeNumber(const IQORTechUtility& utility, uint32_t index, bool withLimits) {
    QORTechControlDesc descriptor = {.min = 0, .max = 1, .scaleType = QORControlScale::kNone, .scale = 1.0F};
    const float step = ReadField(utility, index, kFieldStep).Float();
    const QORTechValue defaultValue = ReadField(utility, index, kFieldDefault);
    // A float with a fractional step is passed as a whole number of steps, and the scale is the
    // steps per unit: a step of 0.25 gives the scale 4, and a default of 0.75 becomes 3.
    if (defaultValue.IsFloat() && step < 1.0F) {
        const bool percent = step == 0.01F;
        descriptor.value = ToIntegerUnits(defaultValue, step, 0);
        descriptor.scaleType = percent ? QORControlScale::kBy100 : QORControlScale::kCustom;
        descriptor.scale = percent ? 100.0F : 1.0F / step;
    } else if (defaultValue.IsInteger()) {
        descriptor.value = defaultValue.Integer();
        if ((ReadField(utility, index, kFieldType).Integer() & kControlDecibels) != 0) {
            descriptor.scaleType = QORControlScale::kDb;
        }
    }
    if (withLimits) {
        // A limit that is a text keeps the preset 0 or 1.
        descriptor.min = ToIntegerUnits(ReadField(utility, index, kFieldMin), step, descriptor.min);
        descriptor.max = ToIntegerUnits(ReadField(utility, index, kFieldMax), step, descriptor.max);
    }
    return descriptor;
}

}  // namespace

void ControlDescriptorList::Build(const IQORTechUtility& utility) {
    const uint32_t count = utility.GetControlCount();
    descriptors.clear();
    controlNames.clear();
    valueNames.clear();
    descriptors.reserve(count);
    controlNames.reserve(count);
    valueNames.reserve(count);

    for (uint32_t index = 0; index < count; ++index) {
        const bool isList = ReadField(utility, index, kFieldValueCount).Integer() != 0;
        controlNames.emplace_back(ReadField(utility, index, kFieldEngineName).Text());
        descriptors.push_back(DescribeNumber(utility, index, !isList));
        if (isList) {
            AddValueNames(utility, static_cast<int32_t>(index), descriptors.back());
        }
    }
    PointAtTexts();
}

void ControlDescriptorList::AddValueNames(const IQORTechUtility& utility, int32_t index,
                                          QORTechControlDesc& descriptor) {
    descriptor.scaleType = QORControlScale::kEnum;
    bool defaultFound = false;
    QORTechValueName valueName;
    // Asks until the utility has no further name, so `count` matches the names stored, which
    // PointAtTexts relies on.
    for (int32_t position = 0; utility.GetControlValueName(index, position, &valueName) == kTechOk; ++position) {
        valueNames.push_back(valueName.engineName.Str());
        ++descriptor.count;
        // The default arrives as a value's own index and becomes its position in the list. The
        // flag prevents a second translation: with the indices 5 and 0 and the default 5, the
        // first name makes it 0, which the second name would otherwise match and turn into 1.
        if (!defaultFound && static_cast<int32_t>(valueName.index) == descriptor.value) {
            descriptor.value = position;
            defaultFound = true;
        }
    }
}

void ControlDescriptorList::PointAtTexts() {
    valueNamePointers.resize(valueNames.size());
    std::transform(valueNames.begin(), valueNames.end(), valueNamePointers.begin(),
                   [](const std::string& name) { return name.c_str(); });
    // The names of all controls lie in one run, in control order: with the counts 0, 3, 0 and 2,
    // the fourth control starts at pointer 3.
    const char* const* nextValueName = valueNamePointers.data();
    for (size_t i = 0; i < descriptors.size(); ++i) {
        descriptors[i].name = controlNames[i].c_str();
        descriptors[i].valueNames = descriptors[i].count != 0 ? nextValueName : nullptr;
        nextValueName += descriptors[i].count;
    }
}

// The answer is also the utility's control index, as Build adds one name for each control in
// order. Of equal names the first wins.
int32_t ControlDescriptorList::Find(std::string_view name) const {
    const auto found = std::find(controlNames.begin(), controlNames.end(), name);
    return found != controlNames.end() ? static_cast<int32_t>(found - controlNames.begin()) : -1;
}
