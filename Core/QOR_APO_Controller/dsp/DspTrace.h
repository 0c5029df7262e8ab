#pragma once

#include <exception>

#include "common/QORTrace.h"

template <typename... Arguments>
void DspTrace(const char* format, const Arguments&... arguments) {
    QORTrace(kTraceDsp, format, arguments...);
}

/// The format for exceptions that have no message of their own.
constexpr const char* kDspErrorTrace = "Error: %S\n";

/// Runs a step that the rest of a push can do without. A standard exception ends the step and is traced with `format`.
template <typename Step>
void RunOptionalStep(const char* format, const Step& step) {
    try {
        step();
    } catch (const std::exception& error) {
        DspTrace(format, error.what());
    }
}

/// Answers what `step` answers, or `onException` after tracing a standard exception with `format`.
template <typename Step, typename Result>
Result RunGuardedStep(const char* format, Result onException, const Step& step) {
    Result result = onException;
    RunOptionalStep(format, [&] { result = step(); });
    return result;
}
