/*
 * Puts the calling function's name in front of a formatted message and hands both to the debugger
 * as one text. The narrow and the wide entry point only collect their variable arguments; one
 * template does the work for both, and overloads on the character type pick the formatter.
 */
#include "qor-orvix-util/QORDebugTrace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "qor-orvix-util/platform/HostPlatform.h"

namespace {

constexpr size_t kTraceCapacity = 2048;

int Format(char* out, size_t capacity, const char* format, va_list arguments) {
    return std::vsnprintf(out, capacity, format, arguments);
}

int Format(wchar_t* out, size_t capacity, const wchar_t* format, va_list arguments) {
#ifdef _WIN32
    // The system's own function: the compiler's runtime would take "%s" for narrow text.
    return _vsnwprintf(out, capacity, format, arguments);
#else
    return std::vswprintf(out, capacity, format, arguments);
#endif
}

template <typename Char>
void Trace(const QORTraceSite& site, uint32_t flags, const Char* format, va_list arguments) {
    if ((flags & kDebugTraceFlag) == 0) {
        return;
    }
    constexpr std::string_view kSeparator = " | ";
    // Cut to 2048 - 3 - 1 = 2044 characters, so that the name, the separator and a terminating
    // zero fit even if no room is left for the message.
    const std::string_view function = std::string_view(site.function).substr(0, kTraceCapacity - kSeparator.size() - 1);

    Char text[kTraceCapacity] = {};
    Char* message = std::copy(kSeparator.begin(), kSeparator.end(), std::copy(function.begin(), function.end(), text));
    const size_t room = std::end(text) - message;
    const int length = Format(message, room, format, arguments);
    // The narrow formatter returns the length it wanted, the wide ones a negative number when the
    // text does not fit. Both cases end the text after the separator.
    if (length < 0 || static_cast<size_t>(length) >= room) {
        *message = 0;
    }
    SendToDebugger(text);
}

}  // namespace

void QORDebugTrace(const QORTraceSite* site, uint32_t flags, uint32_t /*level*/, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Trace(*site, flags, format, arguments);
    va_end(arguments);
}

void QORDebugTraceW(const QORTraceSite* site, uint32_t flags, uint32_t /*level*/, const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Trace(*site, flags, format, arguments);
    va_end(arguments);
}
