#include "qor-orvix-util/tech/QORTechValue.h"

#include <cstring>
#include <string_view>

QORTechValue::QORTechValue(int32_t integer) {
    std::memcpy(payload, &integer, sizeof(integer));
}

QORTechValue::QORTechValue(float real) : kind(Kind::kFloat) {
    std::memcpy(payload, &real, sizeof(real));
}

QORTechValue::QORTechValue(const char* text) : kind(Kind::kText) {
    if (text != nullptr) {
        std::string_view(text).copy(payload, kMaxTextLength);
    }
}

int32_t QORTechValue::Integer() const {
    int32_t integer = 0;
    std::memcpy(&integer, payload, sizeof(integer));
    return integer;
}
