/*
 * Checks how the name of a stored value's lock depends on the registry key and value behind it.
 * Names are compared with each other, since no expected hash is written down: the same value
 * reached through several handles must give one name, and anything else must give another. Both
 * tests work in an IsolatedRegistry, which has to exist before the keys are created or opened.
 */
#include "common/win/StoredValueLock.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <set>

#include "common/win/Registry.h"
#include "support/IsolatedRegistry.h"

namespace {

using namespace test;

bool IsPrefixAndSixteenHexDigits(const std::wstring& name) {
    const std::wstring prefix = L"Global\\QORStoredValue-";
    // The length test comes first, so the loop below sees exactly sixteen characters. Digits of
    // either case pass.
    if (name.size() != prefix.size() + 16 || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t index = prefix.size(); index < name.size(); ++index) {
        if (!std::iswxdigit(name[index])) {
            return false;
        }
    }
    return true;
}

TEST(StoredValueLockName, NamesTheValueWhateverHandleOrCaseReachesIt) {
    const IsolatedRegistry registry;
    const UniqueKey created = registry.CreateKey(L"Software\\One");
    const UniqueKey other = registry.CreateKey(L"Software\\Two");
    const UniqueKey reopened = OpenRegistryKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\one");
    const UniqueKey parent = OpenRegistryKey(HKEY_LOCAL_MACHINE, L"Software");
    const UniqueKey relative = OpenRegistryKey(parent.Get(), L"One");
    ASSERT_TRUE(reopened && relative);

    const std::wstring name = StoredValueLockName(created.Get(), L"Mode:A");
    EXPECT_TRUE(IsPrefixAndSixteenHexDigits(name)) << name;
    EXPECT_EQ(StoredValueLockName(reopened.Get(), L"MODE:a"), name);
    EXPECT_EQ(StoredValueLockName(relative.Get(), L"Mode:A"), name);

    // A caller's text never reaches the name, and every other value or key has a lock of its own.
    const std::wstring others[] = {
        StoredValueLockName(created.Get(), L"Mode:B"),
        StoredValueLockName(created.Get(), nullptr),
        StoredValueLockName(created.Get(), L"..\\..\\Global\\Mode:A"),
        StoredValueLockName(other.Get(), L"Mode:A"),
        StoredValueLockName(parent.Get(), L"One\\Mode:A"),
    };
    // The set drops duplicates. The five other names and the first must leave six entries, so one
    // collision among them fails the count.
    std::set<std::wstring> distinct = {name};
    for (const std::wstring& otherName : others) {
        EXPECT_TRUE(IsPrefixAndSixteenHexDigits(otherName)) << otherName;
        distinct.insert(otherName);
    }
    EXPECT_EQ(distinct.size(), std::size(others) + 1);

    // Without a key there is no name, an empty name opens no mutex, and the lock then reports that
    // it is not owned.
    EXPECT_EQ(StoredValueLockName(nullptr, L"Mode:A"), L"");
    EXPECT_FALSE(OpenStoredValueMutex(L""));
    EXPECT_FALSE(StoredValueLock(nullptr).Owns());
}

TEST(StoredValueLockName, TestsThatRunAtOnceInRegistriesOfTheirOwnDoNotShareALock) {
    // Each call has a registry of its own, gone when the call returns, while path and value stay
    // the same.
    const auto nameInAFreshRegistry = [] {
        const IsolatedRegistry registry;
        return StoredValueLockName(registry.CreateKey(L"Software\\One").Get(), L"Mode:A");
    };
    EXPECT_NE(nameInAFreshRegistry(), nameInAFreshRegistry());
}

}  // namespace
