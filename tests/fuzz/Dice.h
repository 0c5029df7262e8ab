#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>

namespace test {

/// The random choices behind one mutation.
class Dice {
public:
    explicit Dice(uint32_t seed) : random(seed) {}

    /// Both ends included.
    int64_t Between(int64_t min, int64_t max) { return std::uniform_int_distribution<int64_t>(min, max)(random); }
    size_t Below(size_t count) { return Between(0, static_cast<int64_t>(count) - 1); }
    bool OneIn(size_t count) { return Below(count) == 0; }

    template <typename Range>
    auto Pick(const Range& range) {
        return *std::next(std::begin(range), Below(std::size(range)));
    }
    template <typename T>
    T Pick(std::initializer_list<T> values) {
        return values.begin()[Below(values.size())];
    }

    /// Mostly within the range and often at one of its ends; now and then just outside.
    int64_t Around(int64_t min, int64_t max);

    /// An integer or a float of the kind that breaks arithmetic, as a script spells it.
    std::string HostileWord();

private:
    std::mt19937 random;
};

}  // namespace test
