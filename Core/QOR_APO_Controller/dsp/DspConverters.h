// From control values to the integers and fixed-point words of the DSP firmware.
//
// The argument `n` is the number of integer bits, sign included: a 16-bit word holds x * 2^(16 - n), a 32-bit word
// x * 2^(32 - n).
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "QOR_APO_Controller/dsp/QORDspControlMap.h"

/// Rounds half away from zero and saturates; not-a-number gives 0. `n` is at most the width of the word.
void ToFixed16(double value, int16_t* out, uint32_t n);
void ToFixed32(double value, int32_t* out, uint32_t n);

/// Values for the converters' last argument.
constexpr bool kRequired = true;
constexpr bool kOptional = false;

/// The divisors of controls that count tenths of a dB, percent and whole units.
constexpr float kTenthsOfDb = 10.0F;
constexpr float kPercent = 100.0F;
constexpr float kWholeUnits = 1.0F;

/// Values for `n`, named after the fraction bits that they leave.
constexpr uint32_t kQ15In16 = 1;
constexpr uint32_t kQ10In16 = 6;
constexpr uint32_t kQ31In32 = 1;
constexpr uint32_t kQ26In32 = 6;
constexpr uint32_t kQ23In32 = 9;
constexpr uint32_t kQ20In32 = 12;
constexpr uint32_t kQ15In32 = 17;

/// A required control is missing or malformed. The message is the control's name, " - " and the detail.
class DspControlException : public std::exception {
public:
    DspControlException(const std::string& control, const std::string& detail)
        : message(std::make_shared<const std::string>(control + " - " + detail)) {}

    const char* what() const noexcept override { return message->c_str(); }

private:
    std::shared_ptr<const std::string> message;  ///< Shared, so that copying the exception cannot throw.
};

/// The converters of one vendor. Each looks `name` up in `map` and writes the converted value to `out`. Without a
/// usable value `out` stays as it is, and `Vendor::Exception` is thrown if the control is `required`.
template <typename Vendor>
struct DspConverters {
    /// An object, because a set of overloads cannot be given a second name in a vendor's namespace.
    struct DbValueConverter {
        void operator()(const char* name, const QORDspControlMap& map, int16_t* out, float divisor, uint32_t n,
                        bool required) const;
        void operator()(const char* name, const QORDspControlMap& map, int32_t* out, float divisor, uint32_t n,
                        bool required) const;
    };

    /// A level in units of 1/`divisor` dB as a linear gain; the MBHL boost and makeup gains are kept in their ranges.
    /// A control named `name` + " Float" wins: it holds the linear gain itself, as text.
    static constexpr DbValueConverter SetDbValue{};

    /// The value divided by `divisor`.
    static void SetPercentValue(const char* name, const QORDspControlMap& map, int16_t* out, uint32_t n, float divisor,
                                bool required);
    static void SetPercentValue32(const char* name, const QORDspControlMap& map, int32_t* out, uint32_t n,
                                  float divisor, bool required);

    static void SetIntegerValue(const char* name, const QORDspControlMap& map, int32_t* out, bool required);

    /// 0 or "Disabled" gives 0, 1 or "Enabled" gives 1; anything else is not usable.
    static void SetBoolValue(const char* name, const QORDspControlMap& map, int32_t* out, bool required);
};

namespace QORAmdAPOCommonDSP_Utils {

class PlatformException : public DspControlException {
public:
    using DspControlException::DspControlException;
};

struct Vendor {
    using Exception = PlatformException;
    static constexpr const char* kIntegerTrace = "SetIntegerValue:: Control Name %s  Value=%d  (0x%x)\n";
};

using Converters = DspConverters<Vendor>;
inline constexpr auto& SetDbValue = Converters::SetDbValue;
inline constexpr auto& SetPercentValue = Converters::SetPercentValue;
inline constexpr auto& SetPercentValue32 = Converters::SetPercentValue32;
inline constexpr auto& SetIntegerValue = Converters::SetIntegerValue;
inline constexpr auto& SetBoolValue = Converters::SetBoolValue;

}  // namespace QORAmdAPOCommonDSP_Utils

namespace QORAPOIntelDSP_Utils {

class IntelException : public DspControlException {
public:
    using DspControlException::DspControlException;
};

struct Vendor {
    using Exception = IntelException;
    static constexpr const char* kIntegerTrace = "SetIntegerValue:: Control Name%s  Value=%d  (0x%x)\n";
};

using Converters = DspConverters<Vendor>;
inline constexpr auto& SetDbValue = Converters::SetDbValue;
inline constexpr auto& SetPercentValue = Converters::SetPercentValue;
inline constexpr auto& SetPercentValue32 = Converters::SetPercentValue32;
inline constexpr auto& SetIntegerValue = Converters::SetIntegerValue;
inline constexpr auto& SetBoolValue = Converters::SetBoolValue;

}  // namespace QORAPOIntelDSP_Utils
