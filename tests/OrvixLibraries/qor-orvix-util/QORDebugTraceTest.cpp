/*
 * Calls the trace functions while a vectored handler collects what reaches the debugger, then
 * compares everything collected, in order, after the handler is removed.
 */
#include "qor-orvix-util/QORDebugTrace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "qor-orvix-util/controls/QOROrvixUtility.h"

namespace {

// Global because the handler is a plain callback with no argument for a context.
std::vector<std::string> messages;

/// Debugger output travels as an exception that carries the narrow text.
LONG CALLBACK Listen(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != DBG_PRINTEXCEPTION_C) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    messages.emplace_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
    // Only listens: the search goes on, so the exception is still handled where it would have
    // been.
    return EXCEPTION_CONTINUE_SEARCH;
}

TEST(DebugTrace, SendsTheFunctionAndAsMuchAsFitsOnlyWithItsFlag) {
    const QORTraceSite site = {"file", 1, "F"};
    // With the four characters of "F | " this makes 2047. One character more and the text is
    // dropped whole, leaving the bare prefix.
    const std::string longest(2043, 'x');
    void* listener = AddVectoredExceptionHandler(1, Listen);
    QORDebugTrace(&site, ~0x100000U, 2, "silent");
    QORDebugTrace(&site, 0x100000, 2, "%s=%d", "a", 5);
    QORDebugTrace(&site, kDebugTraceFlag, 2, "%s", longest.c_str());
    QORDebugTrace(&site, kDebugTraceFlag, 2, "%sx", longest.c_str());
    QORDebugTraceW(&site, kDebugTraceFlag, 2, L"%s %ls", L"wide", L"text");
    QORDebugTraceW(&site, kDebugTraceFlag, 2, L"%s", std::wstring(2044, L'x').c_str());
    OrvixInstance* noEngine = nullptr;
    QOROrvixUtility(&noEngine, nullptr).SetCapxStatus(false);
    RemoveVectoredExceptionHandler(listener);

    EXPECT_EQ(messages, (std::vector<std::string>{"F | a=5", "F | " + longest, "F | ", "F | wide text", "F | ",
                                                  "QOROrvixUtility::MySetCapxStatus | QOROrvixUtility::MySetCapxStatus "
                                                  "CAPX or NON CAPX =0\n"}));
}

}  // namespace
