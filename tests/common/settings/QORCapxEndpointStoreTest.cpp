/*
 * Runs the store access for audio effect settings against a simulated machine that counts and can
 * fail each system call. Init takes an endpoint id and OpenAllStores an opened device; either
 * opens one store per effect class, and a later SetValue or GetValue picks the store by the key.
 * The call counts prove what results alone cannot: that refused keys reach no store and that
 * opening stops at the first failure. The last test checks the interface declaration itself.
 */
#include "common/settings/QORCapxEndpointStore.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>

#include "common/endpoints/QORAPOClassIds.h"
#include "common/values/TextConversions.h"
#include "common/win/AudioSystemEffectsPropertyStore.h"
#include "support/machine/AudioMachine.h"

namespace test {
namespace {

PROPVARIANT Number(uint32_t number) {
    PROPVARIANT value{};
    value.vt = VT_UI4;
    value.ulVal = number;
    return value;
}

TEST(QORCapxEndpointStoreTest, TakesExactlyTheKeysOfTheSetAndOpensEachStoreOnce) {
    AudioMachine machine;
    SimulatedEndpoint& endpoint = machine.AddEndpoint({.apoStores = true});
    QORCapxEndpointStore store;
    ASSERT_TRUE(store.Init(WideToNarrow(endpoint.id)));

    size_t accepted = 0;
    for (uint32_t pid = 0; pid < 800; ++pid) {
        const uint32_t block = pid / 100;
        const uint32_t item = pid % 100;
        // The highest item in each block of a hundred; 0 means that the block holds no key. So 142
        // is in the set and 143 is not. With the four gaps that leaves 89 accepted keys.
        const uint32_t lastItem[] = {0, 42, 7, 14, 14, 14, 2, 0};
        const bool gap = pid == 102 || pid == 303 || pid == 403 || pid == 503;
        const bool inSet = item >= 1 && item <= lastItem[block] && !gap;
        const PROPVARIANT value = Number(pid);
        UniquePropVariant read;
        EXPECT_EQ(store.SetValue(ProductKeyText(pid), &value), inSet) << pid;
        EXPECT_EQ(store.GetValue(ProductKeyText(pid), &read), inSet) << pid;
        EXPECT_EQ(read.ulVal, inSet ? pid : 0);
        EXPECT_EQ(endpoint.Stored(pid), inSet ? StoredValue(pid) : StoredValue());
        accepted += inSet;
    }
    const PROPVARIANT value = Number(1);
    // 104 was accepted above, so here it is the id before the comma that is refused.
    EXPECT_FALSE(store.SetValue(L"{cfec5e42-3d00-4c9b-b7ea-cae0d67e58de},104", &value));
    EXPECT_FALSE(store.SetValue(L"", &value));

    // Refused keys do not get as far as a store, and the four activations, one per class, serve
    // all of the reads and writes.
    EXPECT_EQ(machine.faults.Calls("IPropertyStore::SetValue"), accepted);
    EXPECT_EQ(machine.faults.Calls("IMMDevice::Activate"), 4u);
    EXPECT_EQ(machine.faults.Calls("IPropertyStore::Commit"), 0u);
}

TEST(QORCapxEndpointStoreTest, NeedsAnIdADeviceAndTheStoreOfEveryClass) {
    AudioMachine machine;
    EXPECT_FALSE(QORCapxEndpointStore().Init(""));
    EXPECT_FALSE(QORCapxEndpointStore().OpenAllStores(nullptr));
    EXPECT_FALSE(QORCapxEndpointStore().OpenStore(kSfxApoClass, QORCapxStoreType::kUser));
    // These three refusals come before any system call.
    EXPECT_EQ(machine.faults.Calls(), 0u);
    EXPECT_FALSE(QORCapxEndpointStore().Init("no such device"));

    SimulatedEndpoint& endpoint = machine.AddEndpoint({.apoStores = true});
    endpoint.RemoveApoStores(kMfxApoClass);
    EXPECT_FALSE(QORCapxEndpointStore().Init(WideToNarrow(endpoint.id)));
    // The third class fails, and the fourth is not tried.
    EXPECT_EQ(machine.faults.Calls("IMMDevice::Activate"), 3u);
}

TEST(QORCapxEndpointStoreTest, OpensTheStoreOfTheTypeAskedFor) {
    AudioMachine machine;
    QORCapxEndpointStore store;
    // The store must hold what it needs of the device, since the temporary pointer is gone after
    // this statement.
    ASSERT_TRUE(store.OpenAllStores(machine.AddEndpoint({.apoStores = true}).Open().Get()));

    EXPECT_TRUE(store.OpenStore(kSfxApoClass, QORCapxStoreType{0}));
    // A count of one also shows that OpenAllStores did not use the default stores; the same goes
    // for the volatile ones below.
    EXPECT_EQ(machine.faults.Calls("IAudioSystemEffectsPropertyStore::OpenDefaultPropertyStore"), 1u);
    EXPECT_TRUE(store.OpenStore(kSfxApoClass, QORCapxStoreType{2}));
    EXPECT_EQ(machine.faults.Calls("IAudioSystemEffectsPropertyStore::OpenVolatilePropertyStore"), 1u);
    EXPECT_FALSE(store.OpenStore(kSfxApoClass, QORCapxStoreType{3}));
}

// The simulated stores share this declaration, so only this shows what Windows would be asked for.
TEST(QORCapxEndpointStoreTest, DeclaresTheStoresInterfaceAsWindowsHasIt) {
    EXPECT_EQ(GuidText(__uuidof(IAudioSystemEffectsPropertyStore)), L"{302AE7F9-D7E0-43E4-971B-1F8293613D2A}");
    // GCC keeps a virtual member as its offset in the table plus one.
    const auto slot = [](auto member) { return (std::bit_cast<std::array<size_t, 2>>(member)[0] - 1) / sizeof(void*); };
    EXPECT_EQ(slot(&IAudioSystemEffectsPropertyStore::OpenDefaultPropertyStore), 3u);
    EXPECT_EQ(slot(&IAudioSystemEffectsPropertyStore::OpenUserPropertyStore), 4u);
    EXPECT_EQ(slot(&IAudioSystemEffectsPropertyStore::OpenVolatilePropertyStore), 5u);
}

}  // namespace
}  // namespace test
