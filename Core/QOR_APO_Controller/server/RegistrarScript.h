// The language of the registrar scripts in resources/.
//
//     HKCR {
//         NoRemove CLSID {
//             ForceRemove {...} = s 'default value' {
//                 InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Both' }
//             }
//         }
//     }
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One key of a script, with all that the script puts below it.
struct RegistrarKey {
    /// What becomes of the key when its script is undone.
    enum class Removal {
        WhenEmpty,  ///< It goes unless a foreign subkey is left in it.
        Never,      ///< "NoRemove": it is shared with others.
        Always,     ///< "ForceRemove": it goes with all that it holds, and is also cleared before it is written.
    };

    std::wstring name;
    Removal removal = Removal::WhenEmpty;
    std::map<std::wstring, std::wstring> texts;  ///< By value name; the empty name is the default value.
    std::vector<RegistrarKey> subkeys;
};

/// What stands for each %NAME% of a script, by NAME.
using RegistrarReplacements = std::map<std::wstring, std::wstring, std::less<>>;

/// The keys that a script puts under HKCR; nothing when it is malformed or uses a replacement that is not given.
/// Replacements are made within words, so their text cannot change the script's structure.
std::optional<std::vector<RegistrarKey>> ParseRegistrarScript(std::wstring_view script,
                                                              const RegistrarReplacements& replacements);
