#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/catalogue/QORTechControlDesc.h"
#include "qor-orvix-util/tech/IQORTechUtility.h"

/// A utility's controls as the descriptors that IQORDSP hands out, together with the texts that they point to.
class ControlDescriptorList {
public:
    ControlDescriptorList() = default;
    ControlDescriptorList(const ControlDescriptorList&) = delete;
    ControlDescriptorList& operator=(const ControlDescriptorList&) = delete;

    /// Describes every control of the utility, in the order of their indexes.
    void Build(const IQORTechUtility& utility);

    std::span<QORTechControlDesc> Descriptors() { return descriptors; }

    /// Position of the first control with exactly this name, or -1.
    int32_t Find(std::string_view name) const;

private:
    /// Appends the control's value names to the table, and makes its descriptor that of an enumeration.
    void AddValueNames(const IQORTechUtility& utility, int32_t index, QORTechControlDesc& descriptor);
    /// Comes last, because appending moves the texts.
    void PointAtTexts();

    std::vector<QORTechControlDesc> descriptors;
    std::vector<std::string> controlNames;  ///< One for each descriptor.
    std::vector<std::string> valueNames;    ///< Those of all enumerations, back to back.
    std::vector<const char*> valueNamePointers;
};
