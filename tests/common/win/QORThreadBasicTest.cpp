/*
 * Runs one thread object through three rounds, with a worker that heeds the stop event, one that
 * ignores it, and an obedient one again, to show that a termination does not prevent a restart.
 */
#include "common/win/QORThreadBasic.h"

#include <gtest/gtest.h>

#include "common/win/Signal.h"

namespace {

struct Worker : IQORThreadBasicWorker {
    bool Run(QORThreadBasic*, HANDLE stopEvent) override {
        // A real handle, kept so that the exit code can be read after the thread ends. It must be
        // set before `started` is raised.
        self.Reset(OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId()));
        const bool startedUnstopped = WaitForSingleObject(stopEvent, 0) == WAIT_TIMEOUT;
        started.Raise();
        // The process's own handle is not signaled while it runs, so this wait never ends by
        // itself.
        WaitForSingleObject(obeys ? stopEvent : GetCurrentProcess(), INFINITE);
        return startedUnstopped;
    }

    bool obeys = true;
    test::Signal started;
    UniqueHandle self;
};

TEST(QORThreadBasic, StopsAnObedientWorkerAndTerminatesAnother) {
    Worker worker;
    QORThreadBasic thread;
    for (const bool obeys : {true, false, true}) {
        worker.obeys = obeys;
        EXPECT_FALSE(thread.Start(nullptr));
        ASSERT_TRUE(thread.Start(&worker) && worker.started.Wait());
        thread.Stop(obeys ? 0 : 50);

        DWORD exitCode = 0;
        GetExitCodeThread(worker.self.Get(), &exitCode);
        // 1 is the `true` returned by Run; 0xFFFFFFFF marks a terminated thread.
        EXPECT_EQ(exitCode, obeys ? 1 : 0xFFFFFFFF);
    }
}

}  // namespace
