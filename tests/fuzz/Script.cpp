/*
 * Splits scripts into lines and fields, reads fields as numbers, and mutates whole lines.
 * MutateLines() takes the fuzzer's bytes apart, changes a few lines and writes the joined text
 * back into the same buffer. Arguments is a cursor over one line, so the order in which a command
 * reads its fields gives them their meaning.
 */
#include "fuzz/Script.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace test {
namespace {

using Texts = std::vector<std::string>;

/// Mutations keep scripts this short, and so each run quick.
constexpr size_t kMaxLines = 40;
constexpr size_t kMaxFieldLength = 300;

// An empty piece in the middle is kept, but not one after a final separator: "a,,b" gives three
// pieces and "a," gives one.
Texts Split(const std::string& text, char separator) {
    Texts pieces;
    std::istringstream stream(text);
    for (std::string piece; std::getline(stream, piece, separator);) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string Join(const Texts& pieces, char separator) {
    std::string text;
    for (size_t k = 0; k < pieces.size(); ++k) {
        text += k == 0 ? pieces[k] : separator + pieces[k];
    }
    return text;
}

std::string MutateBytes(std::string text) {
    // The size is capped before the text grows to the full 300 bytes, so the mutator gets its room
    // to grow and never a size above it. The last resize() cuts the text to the length it returns.
    const size_t size = std::min(text.size(), kMaxFieldLength);
    text.resize(kMaxFieldLength);
    text.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(text.data()), size, text.size()));
    return text;
}

/// Mostly the last argument, which is the value where the others say what it is for.
std::string ChangeArgument(const std::string& line, Dice& dice) {
    Texts fields = Split(line, ',');
    if (fields.size() < 2) {
        return line;
    }
    // Field 0 is the verb and is never chosen.
    std::string& field = dice.OneIn(2) ? fields.back() : fields[1 + dice.Below(fields.size() - 1)];
    // The narrowing keeps the sums and products below well within int64_t. A field "4294967295"
    // counts as -1.
    const int64_t number = static_cast<int32_t>(Arguments(field).Word());
    const int64_t nearby = dice.Pick({number + dice.Between(-4, 4), number * 2, number / 2, -number});
    field = dice.OneIn(3) ? MutateBytes(field) : dice.Pick({std::to_string(nearby), dice.HostileWord()});
    return Join(fields, ',');
}

}  // namespace

Arguments::Arguments(const std::string& line) : fields(Split(line, ',')) {}

std::string Arguments::Text() {
    return AtEnd() ? std::string() : fields[next++];
}

uint32_t Arguments::Word() {
    const std::string text = Text();
    // The point alone decides: "1.0e5" is read as a float, but "1e5" as the integer 1.
    if (text.find('.') != std::string::npos) {
        return std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr));
    }
    return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 0));
}

void Arguments::Poke(std::span<std::byte> bytes) {
    // The three fields must be read in this order, even when the offset turns out to lie beyond
    // the end.
    const size_t offset = Word();
    const size_t width = UpTo(sizeof(uint32_t));
    const uint32_t word = Word();
    if (offset < bytes.size()) {
        // With 10 bytes, offset 8 and width 4, two bytes are written. The check above keeps the
        // subtraction from wrapping.
        std::memcpy(&bytes[offset], &word, std::min(width, bytes.size() - offset));
    }
}

Texts ScriptLines(const uint8_t* data, size_t size) {
    return Split({data, data + size}, '\n');
}

size_t MutateLines(uint8_t* data, size_t size, size_t maxSize, uint32_t seed,
                   const std::function<std::string(Dice&)>& inventLine) {
    Dice dice(seed);
    Texts lines = ScriptLines(data, size);
    for (size_t steps = 1 + dice.Below(4); steps > 0; --steps) {
        // An empty script always gets a new line, so the branches below have a line to choose
        // from.
        if (lines.empty() || dice.OneIn(2)) {
            const std::string line = !lines.empty() && dice.OneIn(8) ? dice.Pick(lines) : inventLine(dice);
            lines.insert(lines.begin() + dice.Below(lines.size() + 1), line);
        } else if (const auto line = lines.begin() + dice.Below(lines.size()); dice.OneIn(2)) {
            *line = ChangeArgument(*line, dice);
        } else {
            lines.erase(line);
        }
    }
    // Random lines go until both limits hold. The buffer must have room for maxSize bytes.
    while (!lines.empty() && (lines.size() > kMaxLines || Join(lines, '\n').size() > maxSize)) {
        lines.erase(lines.begin() + dice.Below(lines.size()));
    }
    const std::string script = Join(lines, '\n');
    std::copy(script.begin(), script.end(), data);
    return script.size();
}

}  // namespace test
