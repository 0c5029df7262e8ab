/*
 * Copies a library record into strings that the object owns, null texts becoming empty; the
 * general variant runs the fixed-divisor one first and then replaces only its divisor.
 */
#include "common/catalogue/QORVEKControlInfo.h"

namespace {

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

void QORVEKControlInfo::FillFromDescriptor(const QORTechControlDesc& record) {
    FillFromDescriptorFixedDivisor(record);
    divisor = record.scale;
}

void QORVEKControlInfo::FillFromDescriptorFixedDivisor(const QORTechControlDesc& record) {
    name = OrEmpty(record.name);
    min = record.min;
    max = record.max;
    scale = record.scaleType;
    divisor = scale == QORControlScale::kBy100 ? 100.0f : 1.0f;
    valueNames.names.clear();
    // A null table leaves the value names empty, whatever the count says.
    for (uint32_t i = 0; i < record.count && record.valueNames != nullptr; ++i) {
        valueNames.names.emplace_back(OrEmpty(record.valueNames[i]));
    }
}
