/*
 * Cuts the text at each ';' and parses the piece before it; "12;7" sets the first value to 12 and
 * nothing else.
 */
#include "qor-orvix-util/tuning/HearingTest.h"

#include "common/values/TextConversions.h"

void ParseHearingTest(std::string_view text, std::span<int32_t, kOrvixHearingTestPoints> values) {
    for (int32_t& value : values) {
        const size_t end = text.find(';');
        if (end == std::string_view::npos) {
            return;
        }
        value = ParseLeadingInt(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
}
