#include "common/win/QORThreadBasic.h"

#include <process.h>

#include <exception>

namespace {

constexpr unsigned kExitSucceeded = 1;
constexpr unsigned kExitFailed = 0xFFFFFFFF;

}  // namespace

QORThreadBasic::QORThreadBasic()
    : stopEvent(CreateEventW(nullptr, /*bManualReset=*/TRUE, /*bInitialState=*/FALSE, nullptr)) {}

QORThreadBasic::~QORThreadBasic() {
    Stop();
}

bool QORThreadBasic::Start(IQORThreadBasicWorker* newWorker) {
    if (newWorker != nullptr) {
        worker = newWorker;
    }
    if (worker == nullptr || !ResetEvent(stopEvent.Get())) {
        return false;
    }
    thread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, this, 0, nullptr)));
    return static_cast<bool>(thread);
}

void QORThreadBasic::Stop(uint32_t timeoutMs) {
    if (!thread) {
        return;
    }
    SetEvent(stopEvent.Get());
    if (WaitForSingleObject(thread.Get(), timeoutMs != 0 ? timeoutMs : kDefaultTimeoutMs) == WAIT_TIMEOUT) {
        TerminateThread(thread.Get(), kExitFailed);
        // Termination is asynchronous, and the owner may free the worker next.
        WaitForSingleObject(thread.Get(), kDefaultTimeoutMs);
    }
    thread.Reset();
    threadId = 0;
    worker = nullptr;
}

unsigned __stdcall QORThreadBasic::ThreadMain(void* self) {
    auto* owner = static_cast<QORThreadBasic*>(self);
    owner->threadId = GetCurrentThreadId();
    try {
        return owner->worker->Run(owner, owner->stopEvent.Get()) ? kExitSucceeded : kExitFailed;
    } catch (const std::exception&) {
        // Left alone, it would end the client's process.
        return kExitFailed;
    }
}
