// Timing, checking and the rows of the table.
//
// Other work on the machine only ever adds time, so every figure is the best of many short rounds, and the two sides
// of a row take their rounds in turn.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace bench {

using Nanoseconds = double;
inline constexpr Nanoseconds kNotTimed = std::numeric_limits<Nanoseconds>::infinity();

/// The mean time of `calls` calls in a row.
template <typename Work>
Nanoseconds Time(Work&& work, int calls = 1) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < calls; ++call) {
        work();
    }
    return std::chrono::duration<Nanoseconds, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

struct Times {
    Nanoseconds ours = kNotTimed;
    Nanoseconds reference = kNotTimed;

    Times Per(double items) const { return {ours / items, reference / items}; }
};

struct Rounds {
    int count;
    int calls;  ///< Of each side in one round.
};

/// Each side's best time for one call.
template <typename Ours, typename Reference>
Times Compare(Rounds rounds, Ours&& ours, Reference&& reference) {
    Times best;
    for (int round = 0; round < rounds.count; ++round) {
        best.ours = std::min(best.ours, Time(ours, rounds.calls));
        best.reference = std::min(best.reference, Time(reference, rounds.calls));
    }
    return best;
}

/// Throws unless `holds`: the time of a wrong result is worth nothing.
void Require(bool holds, std::string_view what);

/// The table is Markdown. A target is the largest ratio allowed; a miss is printed and is no failure.
void PrintHeading();
void PrintRow(const std::string& name, Times times, double target);
void PrintMemoryRow(const std::string& name, double bytes, double allowedBytes);

struct Group {
    std::string_view name;
    std::function<void()> run;
};

/// Runs the groups that `wanted` names, or all when it is empty. Answers the program's exit code.
int RunGroups(std::span<char* const> wanted, std::initializer_list<Group> groups);

}  // namespace bench
