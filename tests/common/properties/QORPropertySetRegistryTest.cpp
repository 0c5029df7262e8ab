#include "common/properties/QORPropertySetRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "common/properties/BlobRecords.h"
#include "common/properties/QORPropertySetThreadsafe.h"
#include "common/win/Registry.h"
#include "common/win/Signal.h"
#include "common/win/StoredValueLock.h"
#include "support/IsolatedRegistry.h"

namespace {

using namespace test;

constexpr wchar_t kKey[] = L"Software\\Binding";

class RegistryBinding : public testing::Test {
protected:
    RegistryBinding() {
        binding.SetPropertySet(&set);
        EXPECT_TRUE(binding.SetKey(registry.CreateKey(kKey).Get()));
    }

    Bytes SetAsBlob() const {
        Bytes blob;
        set.Serialize(blob);
        return blob;
    }

    /// The set's records, in no order: Windows lists a key's values in the order they were made, Wine by name.
    std::multiset<Bytes> SetAsRecords() const {
        std::multiset<Bytes> records;
        set.ForEachEntry([&](const QORPropertyEntry& entry) {
            Bytes record;
            AppendPropertyRecord(entry, record);
            records.insert(record);
        });
        return records;
    }

    IsolatedRegistry registry;
    QORPropertySet set;
    QORPropertySetRegistry binding;
};

TEST_F(RegistryBinding, AValueThatIsNoBlobLeavesTheSet) {
    set.SetString(L"Old", "1");
    registry.Set(kKey, L"dword", RawValue::Dword(7));
    registry.Set(kKey, L"empty", RawValue::Binary({}));
    registry.Set(kKey, L"untyped", {REG_NONE, TextRecord("A", "1")});
    for (const wchar_t* name : {L"dword", L"empty", L"untyped", L"missing"}) {
        EXPECT_FALSE(binding.ReadValue(name, false, true, true));
        EXPECT_EQ(SetAsBlob(), TextRecord("Old", "1"));
    }
}

TEST_F(RegistryBinding, ADamagedBlobGivesItsFirstRecords) {
    // Longer than the first buffer of a read.
    const Bytes record = TextRecord("A", std::string(40000, 'x'));
    registry.Set(kKey, L"blob", RawValue::Binary(Join({record, {1, 2, 3}})));
    set.SetString(L"Old", "1");
    EXPECT_TRUE(binding.ReadValue(L"blob", true, true, true));
    EXPECT_EQ(SetAsBlob(), Join({TextRecord("Old", "1"), record}));
    EXPECT_FALSE(binding.ReadValue(L"blob", false, true, true));
    EXPECT_EQ(SetAsBlob(), record);
}

TEST_F(RegistryBinding, WritesOnlyCompleteBlobsAndRemembersTheName) {
    EXPECT_FALSE(binding.WriteValue(L"blob"));
    set.SetString(L"A", "1");
    EXPECT_TRUE(binding.WriteValue(nullptr));
    EXPECT_TRUE(binding.WriteValue(L"blob"));
    set.SetString(L"A", "2");
    EXPECT_TRUE(binding.WriteValue(nullptr));
    set.SetString(L"B", "");
    EXPECT_FALSE(binding.WriteValue(L"blob"));

    EXPECT_EQ(registry.Get(kKey, L""), RawValue::Binary(TextRecord("A", "1")));
    EXPECT_EQ(registry.Get(kKey, L"blob"), RawValue::Binary(TextRecord("A", "2")));

    // A read names the value too.
    registry.Set(kKey, L"read", RawValue::Binary(TextRecord("R", "1")));
    EXPECT_TRUE(binding.ReadValue(L"read", false, true, true));
    set.SetString(L"R", "2");
    EXPECT_TRUE(binding.WriteValue(nullptr));
    EXPECT_EQ(registry.Get(kKey, L"read"), RawValue::Binary(TextRecord("R", "2")));
}

TEST_F(RegistryBinding, ReadsEveryValueThatHasATypedForm) {
    const std::pair<RawValue, Bytes> cases[] = {
        {RawValue::Dword(7), Record("v", 0, {7, 0, 0, 0})},
        {RawValue::Binary({1, 2}), Record("v", 8, {1, 2})},
        {RawValue::Text(L"x"), Record("v", 7, {'x', 0})},
        {{REG_EXPAND_SZ, {'%', 0, 0, 0}}, Record("v", 7, {'%', 0})},
        {RawValue::MultiText({L"a", L"b"}), Record("v", 7, {'a', 0})},
        {RawValue::Qword(7), {}},
        {{REG_DWORD, {7, 0}}, {}},
    };
    registry.Set(kKey, L"z", RawValue::Dword(1));
    for (const auto& [stored, record] : cases) {
        registry.Set(kKey, L"v", stored);
        EXPECT_EQ(binding.ReadAllValues(), !record.empty()) << stored.type;
        std::multiset<Bytes> expected = {Record("z", 0, {1, 0, 0, 0})};
        if (!record.empty()) {
            expected.insert(record);
        }
        EXPECT_EQ(SetAsRecords(), expected) << stored.type;
    }
}

TEST(RegistryValue, TextMustBeTerminated) {
    const std::pair<RegistryValue, std::optional<std::wstring>> cases[] = {
        {{REG_SZ, {}}, L""},
        {{REG_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0}}, L"a"},
        {{REG_SZ, {'a', 0}}, std::nullopt},
        {{REG_SZ, {'a', 0, 0}}, std::nullopt},
        {{REG_MULTI_SZ, {0, 0}}, L""},
        {{REG_MULTI_SZ, {}}, std::nullopt},
        {{REG_MULTI_SZ, {'a', 0, 0, 0}}, std::nullopt},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.AsString(), text);
    }
}

TEST_F(RegistryBinding, WritesEachPropertyByItsType) {
    set.SetLong(L"long", -2);
    set.SetValue(L"int", std::make_unique<QORAnyValInt>(258));
    set.SetValue(L"double", std::make_unique<QORAnyValDouble>(-0.25));
    set.SetValue(L"short", std::make_unique<QORAnyValShort>(-1));
    set.SetValue(L"bool", std::make_unique<QORAnyValBool>(2));
    set.SetValue(L"float", std::make_unique<QORAnyValFloat>(0.5f));
    set.SetValue(L"bytes", std::make_unique<QORAnyValBinaryUC>(Bytes{1, 2}));
    set.SetValue(L"no bytes", std::make_unique<QORAnyValBinaryUC>(Bytes{}));
    set.SetWString(L"no wide text", L"");
    EXPECT_TRUE(binding.WriteAllValues());
    set.SetString(L"no text", "");
    set.SetString(L"text", "x");
    EXPECT_FALSE(binding.WriteAllValues());

    const std::map<std::wstring, RawValue> expected = {
        {L"long", RawValue::Dword(0xFFFFFFFE)}, {L"int", RawValue::Dword(258)},
        {L"double", RawValue::Text(L"-0.25")},  {L"short", RawValue::Dword(0xFFFFFFFF)},
        {L"bool", RawValue::Dword(1)},          {L"float", RawValue::Text(L"0.5")},
        {L"bytes", RawValue::Binary({1, 2})},   {L"no bytes", RawValue::Dword(0)},
        {L"no wide text", RawValue::Dword(0)},  {L"text", {REG_SZ, {'x', 0, 0, 0}}},
    };
    EXPECT_EQ(registry.Values(kKey), expected);
}

TEST_F(RegistryBinding, AutoSaveFollowsTheBoundSet) {
    QORPropertySet second;
    binding.SetAutoSave(true, L"auto");
    set.SetString(L"A", "1");
    EXPECT_EQ(registry.Get(kKey, L"auto"), RawValue::Binary(TextRecord("A", "1")));

    binding.SetPropertySet(&second);
    second.SetString(L"B", "2");
    binding.SetAutoSave(false, nullptr);
    second.SetString(L"B", "3");
    EXPECT_EQ(registry.Get(kKey, L"auto"), RawValue::Binary(TextRecord("B", "2")));
}

TEST(RegistryBindingThreads, AutoSaveAndTheWatcherOnAThreadsafeSetNeitherHangNorRevert) {
    // Long enough for 2000 writes on a loaded machine under Wine, short enough that CI sees a hang as a failure.
    constexpr DWORD kBoundMs = 60000;
    constexpr int kWrites = 2000;
    const IsolatedRegistry registry;
    QORPropertySetThreadsafe set;
    QORPropertySetRegistry binding;
    binding.SetPropertySet(&set);
    ASSERT_TRUE(binding.SetKey(registry.CreateKey(kKey).Get()));
    binding.SetAutoSave(true, L"auto");
    ASSERT_TRUE(binding.WatchValue(true, L"auto"));

    const Signal done;
    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i) {
            set.SetString(L"A", std::to_string(i));
        }
        done.Raise();
    });
    if (!done.Wait(kBoundMs)) {
        // The writer is stuck for good, and neither it nor the binding can be ended cleanly.
        ADD_FAILURE() << "A write did not return within " << kBoundMs << " ms";
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    writer.join();
    EXPECT_TRUE(binding.WatchValue(false, nullptr));

    // The watcher must not have put back a value that it read before the last write.
    const std::string last = std::to_string(kWrites);
    std::string held;
    EXPECT_TRUE(set.GetString(L"A", held));
    EXPECT_EQ(held, last);
    EXPECT_EQ(registry.Get(kKey, L"auto"), RawValue::Binary(TextRecord("A", last)));
}

TEST_F(RegistryBinding, AnUpdateFailsWhileAnotherHoldsTheValueAndGoesOnOnceItIsLetGo) {
    const std::wstring lockName = StoredValueLockName(binding.GetKey(), L"blob");
    const Signal held;
    const Signal letGo;
    // Another process would take the mutex by its name alone.
    const auto holdUntilLetGo = [&](bool release) {
        const UniqueHandle mutex(CreateMutexW(nullptr, FALSE, lockName.c_str()));
        EXPECT_EQ(WaitForSingleObject(mutex.Get(), 0), WAIT_OBJECT_0);
        held.Raise();
        letGo.Wait();
        // A thread that ends without letting go stands for a process that ended in the middle of a save.
        if (release) {
            ReleaseMutex(mutex.Get());
        }
    };
    const auto update = [&](const char* value) {
        QORPropertyEntries changes;
        changes.push_back({L"A", std::make_unique<QORAnyValAString>(value)});
        return binding.UpdateValue(L"blob", std::move(changes));
    };

    for (const bool release : {true, false}) {
        std::thread holder(holdUntilLetGo, release);
        ASSERT_TRUE(held.Wait());
        const ULONGLONG start = GetTickCount64();
        EXPECT_FALSE(update("1"));
        // It waits its bound rather than for good; the tick count is coarse by up to 16 ms.
        EXPECT_GE(GetTickCount64() - start + 16, StoredValueLock::kWaitMs);
        EXPECT_FALSE(registry.Get(kKey, L"blob"));
        EXPECT_FALSE(set.Contains(L"A"));
        letGo.Raise();
        holder.join();
        EXPECT_TRUE(update(release ? "2" : "3"));
        EXPECT_EQ(registry.Get(kKey, L"blob"), RawValue::Binary(TextRecord("A", release ? "2" : "3")));
        registry.DeleteValue(kKey, L"blob");
        set.Clear();
    }
}

TEST_F(RegistryBinding, AWatcherBehindAnUpdateThatWaitsForAnotherProcessStopsAtOnce) {
    // Owned by this thread, as another process would own it in the middle of its save.
    const UniqueHandle other(CreateMutexW(nullptr, TRUE, StoredValueLockName(binding.GetKey(), L"blob").c_str()));
    ASSERT_TRUE(other);
    ASSERT_TRUE(binding.WatchValue(true, L"blob"));
    std::thread update([&] {
        QORPropertyEntries changes;
        changes.push_back({L"A", std::make_unique<QORAnyValAString>("1")});
        EXPECT_FALSE(binding.UpdateValue(L"blob", std::move(changes)));
    });
    // The update now holds the binding while it waits; the change makes the watcher want it too.
    Sleep(200);
    registry.Set(kKey, L"blob", RawValue::Binary(TextRecord("A", "2")));
    Sleep(200);

    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(binding.WatchValue(false, nullptr));
    // Far below the update's wait, which is as long as a stop waits before it ends the thread.
    EXPECT_LT(GetTickCount64() - start, 1000u);
    update.join();
    ReleaseMutex(other.Get());
}

TEST_F(RegistryBinding, WatchKeyReportsChangesUntilItIsEnded) {
    struct : IQORRegistryWatchCallback {
        void OnRegistryChanged(QORPropertySetRegistry*) override { called.Raise(); }
        Signal called;
    } callback;
    ASSERT_TRUE(binding.WatchKey(&callback));
    // The watcher arms itself some time after it has started.
    bool heard = false;
    for (uint32_t attempt = 0; attempt < 500 && !heard; ++attempt) {
        registry.Set(kKey, L"any", RawValue::Dword(attempt));
        heard = callback.called.Wait(10);
    }
    EXPECT_TRUE(binding.WatchKey(nullptr));
    EXPECT_TRUE(heard);

    callback.called.Wait(0);
    registry.Set(kKey, L"other", RawValue::Dword(0));
    EXPECT_FALSE(callback.called.Wait(30));
}

TEST_F(RegistryBinding, AWatchSwitchedOffReadsNothingMore) {
    set.SetString(L"A", "1");
    ASSERT_TRUE(binding.WatchValue(true, L"blob"));
    EXPECT_TRUE(binding.WatchValue(false, nullptr));
    registry.Set(kKey, L"", RawValue::Binary(TextRecord("A", "2")));
    registry.Set(kKey, L"blob", RawValue::Binary(TextRecord("A", "3")));
    // A watcher that ran on would have read by now.
    Sleep(100);
    EXPECT_EQ(SetAsBlob(), TextRecord("A", "1"));
}

TEST_F(RegistryBinding, AWatcherEndsWhenItsWaitFailsOrItHasNoKey) {
    EXPECT_TRUE(binding.Run(nullptr, /*stopEvent=*/nullptr));
    EXPECT_FALSE(binding.SetKey(nullptr));
    const Signal never;
    EXPECT_TRUE(binding.Run(nullptr, never.event.Get()));
}

}  // namespace
