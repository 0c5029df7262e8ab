/*
 * Times and byte counts become text with a fitting unit, and their ratio is set against a target
 * to make one Markdown row on stdout. The heading and both kinds of row go through the same
 * format, which keeps the columns in line. A missed target only marks its row, whereas Require
 * throws, and RunGroups turns the exception into a message on stderr and a failing exit code.
 */
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace bench {
namespace {

constexpr char kRowFormat[] = "| %-66s | %9s | %9s | %6s | %-12s |\n";

// The format must take exactly one double. Text beyond 31 characters is cut off.
std::string Text(const char* format, double number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// For example, 2500000 gives 2.50 ms, 1500 gives 1.5 us, 250 gives 250 ns and 2.5 gives 2.50 ns.
std::string TimeText(Nanoseconds time) {
    if (time >= 1e6) {
        return Text("%.2f ms", time / 1e6);
    }
    return time >= 1e3 ? Text("%.1f us", time / 1e3) : Text(time >= 100 ? "%.0f ns" : "%.2f ns", time);
}

void PrintCells(const std::string& name, const std::string& ours, const std::string& reference, double ratio,
                double target) {
    // A ratio of 1.6 against 1.5 reads "1.5 MISSED". A ratio that is not a number fails the
    // comparison and counts as missed too.
    const std::string verdict = Text(ratio <= target ? "%g" : "%g MISSED", target);
    std::printf(kRowFormat, name.c_str(), ours.c_str(), reference.c_str(), Text("%.2f", ratio).c_str(),
                verdict.c_str());
    // Rows that are done stay visible even if a later case ends the program.
    std::fflush(stdout);
}

}  // namespace

void Require(bool holds, std::string_view what) {
    if (!holds) {
        throw std::runtime_error("It is not true that " + std::string(what));
    }
}

void PrintHeading() {
    std::printf(kRowFormat, "Case", "Ours", "Reference", "Ratio", "At most");
    std::printf(kRowFormat, ":--", "--:", "--:", "--:", ":--");
}

void PrintRow(const std::string& name, Times times, double target) {
    PrintCells(name, TimeText(times.ours), TimeText(times.reference), times.ours / times.reference, target);
}

void PrintMemoryRow(const std::string& name, double bytes, double allowedBytes) {
    PrintCells(name, Text("%.1f MB", bytes / 1e6), Text("%.1f MB", allowedBytes / 1e6), bytes / allowedBytes, 1);
}

int RunGroups(std::span<char* const> wanted, std::initializer_list<Group> groups) {
    for (const Group& group : groups) {
        try {
            // Groups run in the order of the list, whatever the order of the names in wanted.
            if (wanted.empty() || std::find(wanted.begin(), wanted.end(), group.name) != wanted.end()) {
                group.run();
            }
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: %s\n", std::string(group.name).c_str(), failure.what());
            // The first failure ends the run, and later groups are not started.
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}

}  // namespace bench
