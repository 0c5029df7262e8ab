// Looking at parameter blocks as the firmware does: by offset, without the library's structs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "QOR_APO_Controller/dsp/DspRecords.h"
#include "QOR_APO_Controller/dsp/QORDspControlMap.h"

namespace test {

using Controls = std::vector<QORVEKValue>;

/// A later control replaces an earlier one of the same name.
inline QORDspControlMap MapOf(const Controls& controls) {
    QORDspControlMap map;
    for (const QORVEKValue& control : controls) {
        map[control.name] = control;
    }
    return map;
}

struct Field {
    size_t offset;
    int32_t value;
    size_t width = 4;
};
using Fields = std::vector<Field>;

inline Field Half(size_t offset, int16_t value) {
    return {offset, value, 2};
}

inline Fields Repeated(Field first, size_t count) {
    Fields fields;
    for (; fields.size() < count; first.offset += first.width) {
        fields.push_back(first);
    }
    return fields;
}

inline DspBytes Patched(DspByteView block, const Fields& fields, size_t base = 0) {
    DspBytes patched(block.begin(), block.end());
    for (const Field& field : fields) {
        std::memcpy(&patched.at(base + field.offset), &field.value, field.width);
    }
    return patched;
}

/// `actual` is `before` with nothing but `changes`, word for word.
inline void ExpectChanges(DspByteView before, DspByteView actual, const Fields& changes, size_t base = 0) {
    ASSERT_EQ(actual.size(), before.size());
    const DspBytes expected = Patched(before, changes, base);
    for (size_t offset = 0; offset < expected.size(); offset += 4) {
        EXPECT_EQ(ReadRecord<int32_t>(actual.subspan(offset)),
                  ReadRecord<int32_t>(DspByteView(expected).subspan(offset)))
            << "at offset " << offset;
    }
}

/// One filling of a block, and all that it must change.
struct FillCase {
    Controls controls;
    Fields changes;
};

template <typename Block, typename Fill>
void ExpectFills(const Block& start, const Fill& fill, const std::vector<FillCase>& cases, size_t base = 0) {
    for (const FillCase& fillCase : cases) {
        SCOPED_TRACE(fillCase.controls.empty() ? "no controls"
                                               : fillCase.controls[0].name + " = " + fillCase.controls[0].GetString());
        Block block = start;
        fill(MapOf(fillCase.controls), block);
        ExpectChanges(BytesOf(start), BytesOf(block), fillCase.changes, base);
    }
}

/// -6 dB in three formats. The gain is worked out in single precision, where it is 8408526 × 2^-24: its Q23 form is
/// exact and its Q31 form ends in seven zero bits.
constexpr int16_t kMinus6DbQ15 = 16423;
constexpr int32_t kMinus6DbQ23 = 8408526 >> 1;
constexpr int32_t kMinus6DbQ31 = 8408526 << 7;

}  // namespace test
