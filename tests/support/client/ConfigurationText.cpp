/*
 * Builds the XML text of a configuration file from plain structures. ConfigurationText writes the
 * properties first and then one element for each mode, with Element and Elements supplying the
 * parts. Named and With derive variants from a mode and leave the original unchanged, so tests can
 * share one base mode.
 */
#include "support/client/ConfigurationText.h"

#include <algorithm>

namespace test {
namespace {

// Names and values go in unescaped, so they must already be fit for XML.
std::wstring Elements(const std::vector<ControlText>& controls) {
    std::wstring xml;
    for (const ControlText& control : controls) {
        xml += L"<control name='" + control.name + (control.isPublic ? L"' public='true'>" : L"'>") + control.value +
               L"</control>\n";
    }
    return xml;
}

std::wstring Element(const ModeText& mode) {
    // The mode and speaker become public controls ahead of the mode's own, so callers need not
    // list them.
    std::wstring xml = L"<operating_mode selector='" + mode.selector + L"'>\n" +
                       Elements({{L"ZIV4-Operating Mode", mode.mode}, {L"ZIV4-Speaker Type", mode.speaker}}) +
                       Elements(mode.controls);
    for (const std::wstring& slot : mode.slots) {
        xml += L"<chain_v2 position='" + slot + (slot == L"SFX" ? L"' input='7.1 Surround' output='Stereo'>" : L"'>") +
               L"<process tech_id='Orvix' instance_id='" + slot + L"'/></chain_v2>\n";
    }
    return xml + L"</operating_mode>\n";
}

}  // namespace

// Mode "Music" with speaker "Stereo" gives "ApoOpMode:Music/Stereo".
std::wstring ModeText::Key() const {
    return L"ApoOpMode:" + mode + L"/" + speaker;
}

ModeText ModeText::Named(std::wstring otherMode, std::wstring otherSpeaker) const {
    ModeText copy = *this;
    copy.mode = std::move(otherMode);
    copy.speaker = std::move(otherSpeaker);
    return copy;
}

// A match replaces the whole control, isPublic included, so a change that leaves the flag out
// makes the control public. If a name occurs twice in the changes, the last one wins.
ModeText ModeText::With(const std::vector<ControlText>& changes) const {
    ModeText copy = *this;
    for (const ControlText& change : changes) {
        const auto same = std::find_if(copy.controls.begin(), copy.controls.end(),
                                       [&](const ControlText& control) { return control.name == change.name; });
        (same != copy.controls.end() ? *same : copy.controls.emplace_back()) = change;
    }
    return copy;
}

std::string ConfigurationText(const std::vector<ModeText>& modes, const std::vector<ControlText>& properties) {
    std::wstring xml = L"<vyr_configuration>\n<properties>\n" + Elements({{L"Product Name", L"Test Machine"}}) +
                       Elements(properties) + L"</properties>\n";
    for (const ModeText& mode : modes) {
        xml += Element(mode);
    }
    xml += L"</vyr_configuration>\n";
    // Narrows each wide character to one char, which keeps the text intact only for ASCII.
    return {xml.begin(), xml.end()};
}

}  // namespace test
