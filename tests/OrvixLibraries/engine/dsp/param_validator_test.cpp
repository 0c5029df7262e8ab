/*
 * Runs single values and small arrays through the validator under descriptors of several types,
 * and pins which values a range, step, list or text limit accepts. The helper also insists that a
 * refusal is reported as kOrvixErrArgument, so another error cannot pass for one.
 */
#include "engine/dsp/param_validator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

template <class T>
bool Passes(const OrvixParamDesc& desc, const T& value) {
    const OrvixResult result = orvixParamValidate(&value, &desc);
    EXPECT_TRUE(result == kOrvixOk || result == kOrvixErrArgument);
    return result == kOrvixOk;
}

TEST(ParamValidator, ChecksEachTypeByItsRule) {
    // Multiples of 7 within 3 to 98 pass, the upper end included, and both elements have to.
    const OrvixParamDesc stepped{.type = kOrvixTypeInt32Range, .count = 2, .int32Range = {3, 98, 7}};
    EXPECT_TRUE(Passes(stepped, std::array{7, 98}));
    EXPECT_FALSE(Passes(stepped, std::array{3, 7})) << "steps count from 0";
    EXPECT_FALSE(Passes(stepped, std::array{7, 105}));

    const OrvixParamDesc even{.type = kOrvixTypeInt32Range, .count = 1, .int32Range = {0, 10, 2}};
    EXPECT_TRUE(Passes(even, 4));
    EXPECT_FALSE(Passes(even, 3));

    const OrvixParamDesc wide{.type = kOrvixTypeInt64Range, .count = 1, .int64Range = {-5, 5, 1}};
    EXPECT_TRUE(Passes(wide, int64_t{-5}));
    // The low 32 bits of this value are 0, which lies in range, so a check that cut it down would
    // let it through.
    EXPECT_FALSE(Passes(wide, int64_t{1} << 32));

    const OrvixParamDesc unit{.type = kOrvixTypeFloatRange, .count = 1, .floatRange = {0.0F, 1.0F, 0.0F}};
    EXPECT_TRUE(Passes(unit, 1.0F));
    // NaN is neither below 0 nor above 1, so testing for those two alone would accept it.
    EXPECT_FALSE(Passes(unit, NAN));

    const uint64_t choices[] = {2, uint64_t{1} << 40};
    const OrvixParamDesc list{.type = kOrvixTypeInt64List, .count = 1, .int64List = {2, choices}};
    EXPECT_TRUE(Passes(list, choices[1]));
    EXPECT_FALSE(Passes(list, uint64_t{0}));
    const uint32_t modes[] = {0, 1, 2, 3};
    EXPECT_TRUE(Passes({.type = kOrvixTypeInt32List, .count = 1, .int32List = {4, modes}}, 3U));
    EXPECT_FALSE(Passes({.type = kOrvixTypeInt32List, .count = 1, .int32List = {4, modes}}, 4U));
    // A list of length 0 accepts nothing, although the array behind it starts with the 0 asked
    // for.
    EXPECT_FALSE(Passes({.type = kOrvixTypeInt32List, .count = 1, .int32List = {0, modes}}, 0U));

    const OrvixParamDesc text{.type = kOrvixTypeText, .count = 0, .maxTextLength = 3};
    EXPECT_TRUE(Passes(text, "abc"));
    EXPECT_FALSE(Passes(text, "abcd"));

    for (const uint32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        EXPECT_EQ(Passes({.type = type, .count = 0}, 0), type != 2 && type != 5 && type != 9) << type;
    }
}

}  // namespace
