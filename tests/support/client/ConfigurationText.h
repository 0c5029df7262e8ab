// Configuration files for the tests, from their parts.
#pragma once

#include <string>
#include <vector>

namespace test {

struct ControlText {
    std::wstring name;
    std::wstring value;
    bool isPublic = true;
};

struct ModeText {
    /// "ApoOpMode:<mode>/<speaker>".
    std::wstring Key() const;
    /// A copy under another name.
    ModeText Named(std::wstring otherMode, std::wstring otherSpeaker) const;
    /// A copy in which these controls are changed or added.
    ModeText With(const std::vector<ControlText>& changes) const;

    std::wstring mode;
    std::wstring speaker;
    std::vector<ControlText> controls;
    std::vector<std::wstring> slots = {L"SFX", L"MFX", L"EFX"};  ///< Each gets a chain; only SFX's names its channels.
    std::wstring selector;
};

/// Unless the properties name one, the first mode is the default. ASCII only.
std::string ConfigurationText(const std::vector<ModeText>& modes, const std::vector<ControlText>& properties = {});

}  // namespace test
