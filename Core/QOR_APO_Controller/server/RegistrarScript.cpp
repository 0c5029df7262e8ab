#include "QOR_APO_Controller/server/RegistrarScript.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kSpaces = L" \t\r\n";
constexpr wchar_t kQuote = L'\'';
constexpr wchar_t kReplacementMark = L'%';

/// Recursive descent over the words of a script. Every step answers whether the text was as expected.
class Parser {
public:
    Parser(std::wstring_view script, const RegistrarReplacements& known) : rest(script), replacements(known) {}

    bool ParseScript(RegistrarKey& root) {
        return Accept(L"HKCR") && Accept(L"{") && ParseBlock(root) && PeekWord().empty();
    }

private:
    /// The entries of a key, up to and with its closing brace.
    bool ParseBlock(RegistrarKey& key) {
        while (!Accept(L"}")) {
            if (!(Accept(L"val") ? ParseNamedValue(key) : ParseKey(key.subkeys.emplace_back()))) {
                return false;
            }
        }
        return true;
    }

    bool ParseKey(RegistrarKey& key) {
        if (Accept(L"NoRemove")) {
            key.removal = RegistrarKey::Removal::Never;
        } else if (Accept(L"ForceRemove")) {
            key.removal = RegistrarKey::Removal::Always;
        }
        // An empty name would stand for the parent, and removing it would remove everybody's keys.
        if (!TakeText(key.name) || key.name.empty()) {
            return false;
        }
        if (Accept(L"=") && !ParseValue(key.texts[L""])) {
            return false;
        }
        return !Accept(L"{") || ParseBlock(key);
    }

    bool ParseNamedValue(RegistrarKey& key) {
        std::wstring name;
        return TakeText(name) && Accept(L"=") && ParseValue(key.texts[name]);
    }

    bool ParseValue(std::wstring& text) { return Accept(L"s") && TakeText(text); }

    /// The next word, a quoted one with its quotes; empty at the end of the script and for an unclosed quote.
    std::wstring_view PeekWord() {
        rest.remove_prefix(std::min(rest.find_first_not_of(kSpaces), rest.size()));
        if (!rest.starts_with(kQuote)) {
            return rest.substr(0, rest.find_first_of(kSpaces));
        }
        const size_t closing = rest.find(kQuote, 1);
        return rest.substr(0, closing == std::wstring_view::npos ? 0 : closing + 1);
    }

    bool Accept(std::wstring_view word) {
        const bool found = PeekWord() == word;
        rest.remove_prefix(found ? word.size() : 0);
        return found;
    }

    bool TakeText(std::wstring& text) {
        const std::wstring_view word = PeekWord();
        rest.remove_prefix(word.size());
        return !word.empty() && Expand(word.starts_with(kQuote) ? word.substr(1, word.size() - 2) : word, text);
    }

    bool Expand(std::wstring_view word, std::wstring& text) const {
        text.clear();
        for (size_t opening = 0; (opening = word.find(kReplacementMark)) != std::wstring_view::npos;) {
            const size_t closing = word.find(kReplacementMark, opening + 1);
            const auto replacement = replacements.find(word.substr(opening + 1, closing - opening - 1));
            if (closing == std::wstring_view::npos || replacement == replacements.end()) {
                return false;
            }
            text.append(word.substr(0, opening)).append(replacement->second);
            word.remove_prefix(closing + 1);
        }
        text.append(word);
        return true;
    }

    std::wstring_view rest;
    const RegistrarReplacements& replacements;
};

}  // namespace

std::optional<std::vector<RegistrarKey>> ParseRegistrarScript(std::wstring_view script,
                                                              const RegistrarReplacements& replacements) {
    RegistrarKey root;
    if (!Parser(script, replacements).ParseScript(root)) {
        return std::nullopt;
    }
    return std::move(root.subkeys);
}
