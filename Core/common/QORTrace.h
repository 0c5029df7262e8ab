#pragma once

/// The component on whose behalf a message is traced.
enum QORTraceDestination { kTraceCore, kTraceEngineHost, kTraceDsp, kTraceObjectModel };

/// The trace statement of all components: a destination, a narrow or wide printf-style format and its arguments.
///
/// It produces no output; the messages mark the places worth a breakpoint. Many formats do not match their arguments,
/// so whoever gives this a body must not hand them to printf.
template <typename Char, typename... Arguments>
constexpr void QORTrace(QORTraceDestination /*destination*/, const Char* /*format*/,
                        const Arguments&... /*arguments*/) noexcept {}
