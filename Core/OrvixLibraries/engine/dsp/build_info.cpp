/*
 * Composes a readable text of build facts and component versions from constant tables and version
 * readers, once, and answers the same buffer from then on.
 */
#include "engine/dsp/build_info.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "engine/dsp/versions.h"

namespace {

using Text = std::array<char, kOrvixBuildInfoCapacity>;

struct Line {
    const char* label;
    const char* value;
};

// The ORVIX_BUILD_ values come from the build system.
constexpr Line kBuildLines[] = {
    {"Version", kOrvixVersionText},
    {"Time", __DATE__ " " __TIME__},
    {"Source", ORVIX_BUILD_SOURCE},
    {"Math", "floating point"},
    {"OS", ORVIX_BUILD_OS},
    {"CPU", ORVIX_BUILD_CPU},
    {"Compiler", ORVIX_BUILD_COMPILER},
    {"Checksum", ORVIX_BUILD_CHECKSUM},
};

constexpr Line kEngineComponents[] = {
    {"Orvix", "2.0.19.0"},     {"Kavelin v2", "2.0.0.0"}, {"Loudness Control", "3.0.1.0"},
    {"Foundation", "1.1.0.0"}, {"Ambi", "1.2.5.0"},
};

// The readers are called with 0 to 3 for the four parts of a version number.
struct LibraryComponent {
    const char* name;
    OrvixVersionReader lib;
    OrvixVersionReader tech;
};

constexpr LibraryComponent kLibraryComponents[] = {
    {"Active EQ", orvixAeqLibVersion, orvixAeqTechVersion},
    {"Graphic EQ", orvixGeqLibVersion, orvixGeqTechVersion},
    {"Bass Enhancement", orvixSublmLibVersion, orvixSublmTechVersion},
    {"Vyr Common", orvixCommonLibVersion, orvixCommonTechVersion},
};

Text composeText() {
    Text text{};
    const auto append = [&text](const char* format, auto... values) {
        // The buffer starts zero-filled, so the first search finds length 0. snprintf gets only
        // the room that is left and ends the text within it, so a text that is too long is cut
        // short.
        const size_t used = std::strlen(text.data());
        std::snprintf(text.data() + used, text.size() - used, format, values...);
    };
    append("%s\n", "QOR Orvix SDK");
    for (const Line& line : kBuildLines) {
        // Pads labels to 9 characters; the longest, such as "Checksum", has 8, which leaves a
        // blank before the value.
        append(" %-9s%s\n", line.label, line.value);
    }
    append(" %s \n", "Component versions");
    for (const Line& line : kEngineComponents) {
        append("  %-17s%s\n", line.label, line.value);
    }
    for (const auto& [name, lib, tech] : kLibraryComponents) {
        append("  %-17slib %d.%d.%d.%d tech %d.%d.%d.%d\n", name, lib(0), lib(1), lib(2), lib(3), tech(0), tech(1),
               tech(2), tech(3));
    }
    return text;
}

}  // namespace

const char* orvixBuildInfoText() {
    // Composed on the first call, and the language makes that initialisation thread-safe. The
    // pointer stays valid afterwards, and the caller must not free it.
    static const Text kText = composeText();
    return kText.data();
}
