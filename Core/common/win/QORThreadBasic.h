#pragma once

#include <atomic>
#include <cstdint>

#include "common/win/Owners.h"

class QORThreadBasic;

/// The work that a QORThreadBasic runs.
class IQORThreadBasicWorker {
public:
    virtual ~IQORThreadBasicWorker() = default;
    /// Runs on the thread, and must return soon after `stopEvent` is signalled.
    virtual bool Run(QORThreadBasic* thread, HANDLE stopEvent) = 0;
};

/// One worker thread with its stop event. Start(), Stop() and the destructor are for the owner, never for the worker.
class QORThreadBasic {
public:
    static constexpr uint32_t kDefaultTimeoutMs = 5000;

    QORThreadBasic();
    QORThreadBasic(const QORThreadBasic&) = delete;
    QORThreadBasic& operator=(const QORThreadBasic&) = delete;
    ~QORThreadBasic();

    /// Starts a thread on the worker, which is not owned; null keeps the one held. Stop a running thread first.
    bool Start(IQORThreadBasicWorker* newWorker);
    /// Signals the stop event and waits, 0 meaning kDefaultTimeoutMs. A thread that outlasts the wait is terminated.
    void Stop(uint32_t timeoutMs = 0);
    /// Whether the caller is the worker.
    bool IsCurrentThread() const { return GetCurrentThreadId() == threadId; }

private:
    static unsigned __stdcall ThreadMain(void* self);

    UniqueHandle stopEvent;
    UniqueHandle thread;
    std::atomic<DWORD> threadId = 0;  ///< Set by the thread itself, so that it is there before the worker runs.
    IQORThreadBasicWorker* worker = nullptr;
};
