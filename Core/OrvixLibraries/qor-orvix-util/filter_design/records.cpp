/*
 * Each function lets a design fill zeroed local words and hands them out only on kDesignOk, so a
 * caller never receives half a record. The crossover and Sublume words become records by
 * std::bit_cast. That compiles only while record and word array have the same size, so a change to
 * one needs the same change to the other.
 */
#include "qor-orvix-util/filter_design/records.h"

#include <bit>

#include "qor-orvix-util/filter_design/butterworth.h"
#include "qor-orvix-util/filter_design/sublume.h"
#include "qor-orvix-util/filter_design/sublume_sections.h"

std::optional<OrvixHpfRecord> DesignHighPassRecord(float cutoffHz, uint32_t order, uint32_t sampleRate) {
    float scratch[ButterworthScratchBytes(kOrvixMaxHpfOrder) / sizeof(float)];
    OrvixHpfRecord record = {order, {}};
    // The order is tested first: a larger one would outgrow the scratch, and one above INT32_MAX
    // would turn negative in the cast.
    if (order > kOrvixMaxHpfOrder ||
        DesignButterworthFixedPoint(cutoffHz, static_cast<int32_t>(order), sampleRate, kButterworthHighPass,
                                    record.cascade, scratch) != kDesignOk) {
        return std::nullopt;
    }
    return record;
}

std::optional<OrvixCrossoverRecord> DesignCrossoverRecord(float lowHz, float midHz, uint32_t sampleRate) {
    std::array<int32_t, 2 * kCrossoverWords> words{};
    if (DesignCrossoverFilters(lowHz, sampleRate, &words[0]) != kDesignOk ||
        DesignCrossoverFilters(midHz, sampleRate, &words[kCrossoverWords]) != kDesignOk) {
        return std::nullopt;
    }
    return std::bit_cast<OrvixCrossoverRecord>(words);
}

std::optional<OrvixSublmFilterBlob> DesignSublumeRecord(int32_t speakerSize, float bassLevel, float hpRatio,
                                                        float extendedBass, uint32_t sampleRate) {
    constexpr float kBandAHz = 1000.0F;
    constexpr float kBandCHz = 500.0F;
    constexpr float kBandDHz = 175.0F;
    constexpr float kBoostFactor = 1.5F;
    constexpr float kReserved = 1.0F;
    std::byte scratch[sizeof(SublumeFloatDesign) + filter_design::kScratchAlignment];
    std::array<int32_t, kSublumeWords> words{};
    // The design takes band A as a multiple of the speaker size: at 200 Hz the ratio is 5, which
    // puts the corner back at 1000 Hz.
    if (DesignSublumeFilters(speakerSize, bassLevel, hpRatio, extendedBass, sampleRate, words.data(),
                             kBandAHz / static_cast<float>(speakerSize), kBandCHz, kBandDHz, kBoostFactor, kReserved,
                             scratch) != kDesignOk) {
        return std::nullopt;
    }
    return std::bit_cast<OrvixSublmFilterBlob>(words);
}
