// A control application runs for weeks, and may have several threads.

#include <future>
#include <vector>

#include "QOR_APO_Controller/OffloadTest.h"

namespace test {
namespace {

using LongLifeTest = OffloadTest;

/// Tries every handle value that a test process could have reached. Wine's GetProcessHandleCount counts nothing.
size_t OpenHandles() {
    constexpr uintptr_t kStep = 4;
    constexpr uintptr_t kLast = 4096 * kStep;
    size_t count = 0;
    for (uintptr_t value = kStep; value <= kLast; value += kStep) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != FALSE;
    }
    return count;
}

/// Of the process's thread-local slots, the number that are free: each module that leaks one brings every later load of
/// a module that needs one closer to an abort.
size_t FreeThreadSlots() {
    std::vector<DWORD> taken;
    for (DWORD index = TlsAlloc(); index != TLS_OUT_OF_INDEXES; index = TlsAlloc()) {
        taken.push_back(index);
    }
    for (const DWORD index : taken) {
        TlsFree(index);
    }
    return taken.size();
}

/// In all heaps: the C runtime's, and the one that COM takes its strings from.
int64_t HeapBytesInUse() {
    HANDLE heaps[64];
    const DWORD heapCount = std::min<DWORD>(GetProcessHeaps(std::size(heaps), heaps), std::size(heaps));
    int64_t bytes = 0;
    for (DWORD i = 0; i < heapCount; ++i) {
        HeapLock(heaps[i]);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heaps[i], &entry) != FALSE;) {
            bytes += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 ? entry.cbData : 0;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

/// Runs `work` a few times to fill every cache, and then `rounds` times.
template <typename Work>
void ExpectLevel(int rounds, Work work) {
    for (int round = 0; round < 10; ++round) {
        work(round);
    }
    // Slots first: taking the last ones gives the thread a table that stays.
    const size_t threadSlots = FreeThreadSlots();
    const size_t handles = OpenHandles();
    const int64_t bytes = HeapBytesInUse();
    ASSERT_GT(handles, 0U);
    ASSERT_GT(bytes, 0);
    ASSERT_GT(threadSlots, 0U);
    for (int round = 0; round < rounds; ++round) {
        work(round);
    }
    EXPECT_EQ(OpenHandles(), handles);
    // Less than the smallest block that each round could leak.
    EXPECT_LT(HeapBytesInUse() - bytes, 8 * rounds);
    EXPECT_EQ(FreeThreadSlots(), threadSlots);
}

TEST_F(LongLifeTest, ThousandsOfChangesLeaveHandlesAndMemoryLevel) {
    const Controls controls = ControlsOf(CurrentMode(InstallOn(kAmd)));
    ExpectLevel(1000, [&](int round) {
        Must(FindControl(controls, kLowDecay)->put_Value(100 + round % 900));
        Must(FindControl(controls, kBand5)->put_FloatValue(static_cast<float>(round % 10)));
        Must(FindControl(controls, kHearingTest)->put_StrValue(Bstr(L"-" + std::to_wstring(round % 10) + L";").Get()));
        dsp->TakeOrder();
    });
}

TEST_F(LongLifeTest, HundredsOfEndpointObjectsLeaveHandlesAndMemoryLevel) {
    InstallOn(kIntelAdl, true);
    const ComPtr<IQOREndpointEnumerator> endpoints = library.Endpoints();
    ExpectLevel(200, [&](int round) {
        Must(endpoints->Reset());
        Must(SetValue(CurrentMode(NextEndpoint(endpoints)), kBand5, round % 10));
        dsp->TakeOrder();
    });
}

// Each system object loads the processing library and unloads it again; so does a host that frees unused libraries
// now and then with this one. A module of this build that is unloaded leaves two handles and some small blocks of its
// threads library, which nothing outside that library can free, so handles are not counted here, and the memory bound
// lies far below the 70 KB exception reserve that the runtime of each module keeps.
TEST_F(LongLifeTest, LoadingLibrariesAgainAndAgainLeavesThreadSlotsAndMemoryLevel) {
    constexpr int kRounds = 100;
    InstallOn(kIntelCml);
    ASSERT_TRUE(library.Unload());
    const auto serve = [&](int round) {
        const InstalledLibrary reloaded;
        Must(SetValue(CurrentMode(reloaded.OpenEndpoint()), kBand5, round % 10));
        dsp->TakeOrder();
    };
    serve(0);
    const size_t threadSlots = FreeThreadSlots();
    const int64_t bytes = HeapBytesInUse();
    for (int round = 1; round <= kRounds; ++round) {
        serve(round);
    }
    EXPECT_EQ(FreeThreadSlots(), threadSlots);
    EXPECT_LT(HeapBytesInUse() - bytes, 8 * 1024 * kRounds);
}

TEST_F(LongLifeTest, TwoApartmentsChangeOneModeAtOnceAndNeitherLosesAValue) {
    constexpr LONG kLast = 150;
    InstallOn(kAmd, true);
    const auto slide = [&](COINIT model, const wchar_t* name) {
        const AudioMachine::Apartment apartment(machine, model);
        const Mode mode = CurrentMode(library.OpenEndpoint());
        for (LONG value = 1; value <= kLast; ++value) {
            Must(SetValue(mode, name, value));
            // A new enumerator reads what is stored.
            ASSERT_EQ(ValueOf(mode, name), value);
        }
    };
    auto first = std::async(std::launch::async, slide, COINIT_APARTMENTTHREADED, kBand2);
    auto second = std::async(std::launch::async, slide, COINIT_MULTITHREADED, kBand5);
    first.get();
    second.get();

    const Mode mode = CurrentMode(library.OpenEndpoint());
    EXPECT_EQ(std::tuple(ValueOf(mode, kBand2), ValueOf(mode, kBand5)), std::tuple(kLast, kLast));
}

}  // namespace
}  // namespace test
