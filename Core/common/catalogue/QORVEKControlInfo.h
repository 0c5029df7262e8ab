#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "common/catalogue/QORTechControlDesc.h"
#include "common/values/QORVEKNameList.h"

/// One control as the processing library describes it.
struct QORVEKControlInfo {
    /// Copies a record of IQORDSP::GetControls().
    void FillFromDescriptor(const QORTechControlDesc& record);
    /// Copies a record of IQORDSP::GetControlsEx(): the divisor follows from the scale type alone.
    void FillFromDescriptorFixedDivisor(const QORTechControlDesc& record);
    void SetName(std::string newName) { name = std::move(newName); }

    std::string name;
    int32_t min = 0;
    int32_t max = 0;
    QORControlScale scale = QORControlScale::kCount;
    float divisor = 1.0f;  ///< The real value is the integer divided by this.
    QORVEKNameList valueNames;
};
