// Inputs that are sequences of calls. A script is text with one command on a line, "verb,argument,argument...". Any
// bytes are a script: a line with an unknown verb is a comment, and a missing argument is empty or 0.
//
// A fuzzer lists its commands in a table, which tells how to run a line and how to invent one. Mutations add, drop and
// change whole lines and arguments, so nearly every input gets past the checks at the door.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/Dice.h"

namespace test {

/// The fields of a line, read from left to right.
class Arguments {
public:
    explicit Arguments(const std::string& line);

    bool AtEnd() const { return next == fields.size(); }
    std::string Text();
    /// A decimal or 0x number, wrapped to 32 bits; with a decimal point, the bits of that float.
    uint32_t Word();
    /// A Word() that wraps round above `max`: for what only decides how much work is done.
    uint32_t UpTo(uint32_t max) { return Word() % (max + 1); }
    /// Reads "offset,width,word" and overwrites up to four of the bytes; nothing beyond their end.
    void Poke(std::span<std::byte> bytes);

private:
    std::vector<std::string> fields;
    size_t next = 0;
};

template <typename Session>
struct Command {
    const char* verb;
    void (Session::*run)(Arguments&);
    size_t weight;                 ///< How often it is invented, against the others.
    std::string (*invent)(Dice&);  ///< The arguments; null when it takes none.
};

/// The values with commas between them.
template <typename First, typename... Rest>
std::string Fields(const First& first, const Rest&... rest) {
    std::ostringstream text;
    text << first;
    ((text << ',' << rest), ...);
    return text.str();
}

std::vector<std::string> ScriptLines(const uint8_t* data, size_t size);
size_t MutateLines(uint8_t* data, size_t size, size_t maxSize, uint32_t seed,
                   const std::function<std::string(Dice&)>& inventLine);

template <typename Session, size_t N>
void RunScript(const Command<Session> (&commands)[N], Session& session, const uint8_t* data, size_t size) {
    for (const std::string& line : ScriptLines(data, size)) {
        Arguments arguments(line);
        const std::string verb = arguments.Text();
        for (const Command<Session>& command : commands) {
            if (verb == command.verb) {
                (session.*command.run)(arguments);
            }
        }
    }
}

/// The body of an LLVMFuzzerCustomMutator.
template <typename Session, size_t N>
size_t MutateScript(const Command<Session> (&commands)[N], uint8_t* data, size_t size, size_t maxSize, uint32_t seed) {
    return MutateLines(data, size, maxSize, seed, [&](Dice& dice) {
        std::vector<const Command<Session>*> lots;
        for (const Command<Session>& command : commands) {
            lots.insert(lots.end(), command.weight, &command);
        }
        const Command<Session>& command = *dice.Pick(lots);
        return command.invent != nullptr ? Fields(command.verb, command.invent(dice)) : command.verb;
    });
}

}  // namespace test
