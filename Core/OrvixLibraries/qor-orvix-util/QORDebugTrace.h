// The few messages that go to the debugger. All others go through QORTrace.
#pragma once

#include <cstdint>

struct QORTraceSite {
    const char* sourceFile;
    uint32_t line;
    const char* function;  ///< The only part that is printed.
};

/// Without this flag nothing is sent.
inline constexpr uint32_t kDebugTraceFlag = 0x100000;
/// The level of every message; it selects nothing.
inline constexpr uint32_t kDebugTraceLevel = 2;

/// Sends the site's function name, " | " and the formatted message to the debugger as one text of at most 2047
/// characters. A message that does not fit is left out.
void QORDebugTrace(const QORTraceSite* site, uint32_t flags, uint32_t level, const char* format, ...);

/// The same in wide text. In its format "%s" takes wide text, as Windows has it.
void QORDebugTraceW(const QORTraceSite* site, uint32_t flags, uint32_t level, const wchar_t* format, ...);
