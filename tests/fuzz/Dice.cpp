/*
 * Turns random draws into numbers near a range's ends and texts at the edges of arithmetic.
 */
#include "fuzz/Dice.h"

namespace test {

int64_t Dice::Around(int64_t min, int64_t max) {
    // Neither min - 1 nor max + 1 may overflow.
    return OneIn(8) ? Pick({min - 1, max + 1}) : Pick({min, max, Between(min, max), Between(min, max)});
}

std::string Dice::HostileWord() {
    switch (Below(5)) {
        case 0:
            return std::to_string(Between(-2, 33));
        case 1:
            // A signed power of two, give or take one. A shift of 31 gives 2147483647 to
            // 2147483649, around the int32_t limit.
            return std::to_string(Pick({1, -1}) * (int64_t{1} << Below(32)) + Between(-1, 1));
        case 2:
            return std::to_string(Between(INT32_MIN, INT32_MAX));
        case 3:
            return std::to_string(Between(-4, 4)) + "." + std::to_string(Below(1000)) + "e" +
                   std::to_string(Pick<int64_t>({0, 0, Between(-4, 5), Between(-38, 38)}));
        default:
            return Pick({"1.0", "-1.0", "2.0", "-0.0", "3.4e38", "-3.4e38", "1.2e-38", "1.0e-44", "0x7F800000",
                         "0xFF800000", "0x7FC00000"});
    }
}

}  // namespace test
