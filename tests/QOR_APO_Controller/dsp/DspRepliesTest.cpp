// The readers of driver replies. The requests are checked by the simulated drivers.
#include "QOR_APO_Controller/dsp/BlockChecks.h"
#include "QOR_APO_Controller/dsp/intel/IsstProtocol.h"

namespace test {
namespace {

TEST(DspReplies, ABlockMustLieInsideWhatCameBack) {
    const DspBytes reply = {3, 0, 0, 0, 10, 11, 12, 13};
    const DspByteView block = ReadSizedPayload(reply).value();
    EXPECT_EQ(DspBytes(block.begin(), block.end()), (DspBytes{10, 11, 12}));
    EXPECT_TRUE(ReadSizedPayload(DspBytes(4)).value().empty());

    for (const DspBytes& malformed : {DspBytes(), DspBytes(3), Patched(reply, {{0, 5}}), Patched(reply, {{0, -1}})}) {
        EXPECT_FALSE(ReadSizedPayload(malformed));
    }
}

TEST(DspReplies, AListMustLieInsideWhatCameBack) {
    // Its texts fill their fields to the end.
    const DspBytes list = Patched(DspBytes(8 + 148, 'x'), {{0, 156}, {4, 1}, {8, 2}});
    const std::vector<IsstModule> modules = ReadModuleList(list).value();
    ASSERT_EQ(modules.size(), 1U);
    EXPECT_EQ(modules[0].id.type, 2U);
    EXPECT_EQ(modules[0].name, std::string(64, 'x'));
    EXPECT_EQ(modules[0].version, std::string(64, 'x'));

    // The last count times 148 wraps to 136 in 32 bits.
    for (const Field& lie : Fields{{0, 157}, {4, 2}, {4, -1}, {4, 29020050}}) {
        EXPECT_FALSE(ReadModuleList(Patched(list, {lie}))) << lie.value;
    }
    for (size_t size = 0; size < list.size(); ++size) {
        const DspBytes cut(list.begin(), list.begin() + size);
        EXPECT_FALSE(ReadModuleList(cut)) << size;
        EXPECT_FALSE(FindAcxModule(cut)) << size;
    }
    EXPECT_FALSE(ReadOffloadPin(DspBytes(7)));
    EXPECT_FALSE(ReadApiVersion(DspBytes(1)));
}

}  // namespace
}  // namespace test
