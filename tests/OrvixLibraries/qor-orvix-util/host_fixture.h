/*
 * Drives the engine wrapper from tests through short control names. A Host sets its format on
 * construction, then changes and reads controls by name, and reads the resulting state out of an
 * exported tuning blob. Failed calls are reported as non-fatal test failures naming the control,
 * so a test goes on after one.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "qor-orvix-util/QORTech_Orvix.h"
#include "qor-orvix-util/tuning/OrvixTuningBlob.h"

namespace test {

template <typename Record>
std::vector<uint8_t> BytesOf(const Record& record) {
    // Copies the object's raw bytes, padding included, so the record has to be trivially copyable.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return {bytes, bytes + sizeof(record)};
}

/// An engine wrapper that has its format. Controls are named without their "Orvix-".
struct Host {
    explicit Host(uint32_t rate = 48000, uint32_t channels = 2) { EXPECT_TRUE(wrapper.SetFormat(channels, rate)); }

    static std::string FullName(const char* control) { return std::string("Orvix-") + control; }

    Host& Set(const char* control, int32_t value) {
        EXPECT_TRUE(wrapper.SetControlValue(FullName(control).c_str(), value)) << control;
        return *this;
    }
    Host& SetText(const char* control, const std::string& text) {
        EXPECT_TRUE(wrapper.SetControlEnum(FullName(control).c_str(), text.c_str())) << control;
        return *this;
    }
    int32_t Get(const char* control) {
        uint32_t value = 0;
        EXPECT_TRUE(wrapper.GetControlValue(FullName(control).c_str(), &value)) << control;
        // Controls can be negative though the wrapper hands out unsigned values: 0xFFFFFFFF reads
        // as -1.
        return static_cast<int32_t>(value);
    }

    std::vector<uint8_t> Export() {
        // Starts with stale bytes so that an export that appended to the vector would fail the
        // size check.
        std::vector<uint8_t> bytes(3, 0xFF);
        wrapper.ExportTuning(bytes);
        EXPECT_EQ(bytes.size(), sizeof(OrvixTuningBlob));
        return bytes;
    }
    OrvixTuningBlob Blob() {
        OrvixTuningBlob blob;
        std::memcpy(&blob, Export().data(), sizeof(blob));
        return blob;
    }
    // Each call exports afresh, so a copy taken earlier does not follow later changes.
    OrvixChainSettings Settings() { return Blob().tuning.settings; }
    OrvixStageBlocks Blocks() { return Blob().tuning.blocks; }

    QORTech_Orvix wrapper{"EFX", QORTech_Orvix::kName};
};

}  // namespace test
