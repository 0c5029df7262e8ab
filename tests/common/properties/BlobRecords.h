// Builds settings blobs byte by byte, without the code under test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> pieces) {
    Bytes joined;
    for (const Bytes& piece : pieces) {
        for (const uint8_t byte : piece) {
            joined.push_back(byte);
        }
    }
    return joined;
}

inline Bytes RecordHeader(size_t nameBytes, size_t typeLen, size_t valueBytes) {
    Bytes header;
    for (const size_t length : {nameBytes, typeLen, valueBytes}) {
        for (int shift = 0; shift < 32; shift += 8) {
            header.push_back(static_cast<uint8_t>(length >> shift));
        }
    }
    return header;
}

inline Bytes Record(std::string_view name, uint8_t type, const Bytes& value) {
    Bytes wideName;
    for (const char character : name) {
        wideName.push_back(character);
        wideName.push_back(0);
    }
    return Join({RecordHeader(wideName.size(), 1, value.size()), wideName, {type}, value});
}

inline Bytes TextRecord(std::string_view name, std::string_view text) {
    return Record(name, 6, Bytes(text.begin(), text.end()));
}

}  // namespace test
