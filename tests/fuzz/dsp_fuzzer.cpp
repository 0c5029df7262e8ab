// The DSP offload: what a driver replies, and the parameter blocks that are filled from controls, files and replies.
#include <gtest/gtest.h>

#include "QOR_APO_Controller/dsp/DspControlNames.h"
#include "QOR_APO_Controller/dsp/amd/AcpProtocol.h"
#include "QOR_APO_Controller/dsp/amd/AmdBlocks.h"
#include "QOR_APO_Controller/dsp/intel/IntelMainBlock.h"
#include "QOR_APO_Controller/dsp/intel/IsstProtocol.h"
#include "engine/chain/stage_blocks.h"
#include "engine/chain/tuning_table.h"
#include "fuzz/Script.h"
#include "qor-orvix-util/controls/ControlCatalogue.h"
#include "support/TemporaryFolder.h"

namespace {

using namespace test;

// Both the limit on a scripted reply and the largest size that the mutator draws, so invented
// sizes stay within what `Resize` is given.
constexpr uint32_t kMaxReplyBytes = 5000;

// One overload for each block type lets `CheckFillSettles` fill a block without knowing its kind.
// The tone settings are new in each call, so only the block itself carries anything from one fill
// to the next.
void Fill(const QORDspControlMap& map, IntelControlBlockCML& block) {
    ToneSettings tone;
    SetIntelBypass(IsBypassEnabled(map), block);
    FillOutputControlsCML(map, block);
    FillDEControls(map, block.de);
    FillLCControls(map, block.lc);
    FillAmbiControls(map, block);
    FillEQModeControls(map, block);
    FillSUBLMControls(map, block.sublm);
    FillGEQControls(tone, map, block.geq);
    FillActiveEQControls(map, block);
    FillMBHLControls(map, block.mbhl);
}

void Fill(const QORDspControlMap& map, IntelControlBlockTGL& block) {
    FillOutputControlsTGLV1(map, block);
    FillMBHLControls(map, block.mbhl);
}

void Fill(const QORDspControlMap& map, AmdSettings& settings) {
    if (SetOutputControls(map, settings)) {
        // The settings may start as raw reply bytes, so the volume is held to its range only when
        // the setter reports success.
        EXPECT_TRUE(settings.masterVolume >= 0 && settings.masterVolume <= kDspFullVolume);
    }
    SetMbhlControls(map, settings);
    SetCustomCrossovers(map, settings);
}

void Fill(const QORDspControlMap& map, AmdAEQBlock& block) {
    FillAeqBlock<QORAmdAPOCommonDSP_Utils::Converters>(map, block);
}

/// Pushing the same controls again must not change a block.
template <typename Block>
void CheckFillSettles(const QORDspControlMap& map, DspByteView fromDriver) {
    auto once = ReadRecord<Block>(fromDriver);
    Fill(map, once);
    Block twice = once;
    Fill(map, twice);
    EXPECT_TRUE(SameBytes(once, twice));
}

/// The CML firmware lays its main block out as the engine does its settings, so the engine's ranges are a second
/// opinion on every field that the fillers check.
void CheckRanges(const QORDspControlMap& map) {
    constexpr OrvixParamId kPassedOnUnchecked[] = {kOrvixParamMbhlMode, kOrvixParamAmbiRoomIndex,
                                                   kOrvixParamPereqHearingTest};
    IntelControlBlockCML block;
    Fill(map, block);
    for (const OrvixTuningEntry& entry : orvixTuningEntries()) {
        // The table also has places beyond this block. They must be passed over before `subspan`,
        // which needs an offset inside the view.
        if (entry.kind == OrvixTuningEntry::kValue && entry.place.offset < sizeof(block) &&
            std::count(std::begin(kPassedOnUnchecked), std::end(kPassedOnUnchecked), entry.id) == 0) {
            const DspByteView field = BytesOf(block).subspan(entry.place.offset, entry.place.size);
            // A two-byte field is widened with its sign, so 0xFFFF is tested as -1 and not as
            // 65535.
            const int32_t value =
                field.size() == sizeof(int16_t) ? ReadRecord<int16_t>(field) : ReadRecord<int32_t>(field);
            EXPECT_TRUE(entry.accepts(value)) << value << " at offset " << entry.place.offset;
        }
    }
}

/// A design is refused, or it is a record that the engine would load.
template <typename Record, typename Design>
void CheckDesign(OrvixParamId id, Design design) {
    std::optional<DspBytes> bytes;
    try {
        bytes = design();
    } catch (const DspControlException&) {
        return;  // A control is missing.
    }
    for (size_t offset = 0; bytes && offset < bytes->size(); offset += sizeof(Record)) {
        const auto record = ReadRecord<Record>(DspByteView(*bytes).subspan(offset));
        EXPECT_EQ(orvixCheckStageBlock(id, &record), kOrvixOk) << std::hex << id;
    }
}

// The script builds up two things, a set of controls and a driver reply. A control that is set
// twice keeps its last value.
class Session {
public:
    void SetNumber(Arguments& arguments) {
        const std::string name = arguments.Text();
        // The word is taken as signed, so 0xFFFFFFFF becomes -1.
        controls[name] = QORVEKValue(name, static_cast<int32_t>(arguments.Word()));
    }

    void SetText(Arguments& arguments) {
        // The name needs its own statement: an assignment evaluates its right side first, so
        // reading both texts in one expression would swap name and value.
        const std::string name = arguments.Text();
        controls[name] = QORVEKValue(name, arguments.Text());
    }

    /// No spare capacity is left, which would hide an overrun.
    void Resize(Arguments& arguments) {
        reply.resize(arguments.UpTo(kMaxReplyBytes));
        reply.shrink_to_fit();
    }

    void Poke(Arguments& arguments) { arguments.Poke(std::as_writable_bytes(std::span(reply))); }

    // The first four results are dropped, so those readers are tested only for surviving the
    // bytes. The module list and the sized payload are checked further.
    void ReadReply(Arguments& /*arguments*/) {
        ReadOffloadPin(reply);
        ReadApiVersion(reply);
        ReadAcpPresence(reply);
        FindAcxModule(reply);
        for (const IsstModule& module : ReadModuleList(reply).value_or(std::vector<IsstModule>())) {
            EXPECT_EQ((module.name + module.version).find('\0'), std::string::npos);
        }
        if (const auto block = ReadSizedPayload(reply)) {
            // Packing the payload again must give back the four-byte header and the block. Bytes
            // of the reply after the block are not compared.
            EXPECT_EQ(MakeSizedPayload(*block, block->size()), JoinBytes({DspByteView(reply).first(4), *block}));
            EXPECT_EQ(MakeAcpSetParameter(AcpDspParamId::kMain, *block).has_value(), block->size() <= kAcpMaxBlockSize);
        }
    }

    /// The reply serves as a coefficient file too, which must reach the driver unchanged and padded with zeros.
    void SendFile(Arguments& /*arguments*/) {
        const TemporaryFolder folder;
        folder.Write("gpeq", std::string(reply.begin(), reply.end()));
        // The control holds only the file's name. The folder is passed separately, and `/ ""`
        // makes its path end in a separator.
        const QORDspControlMap map = {{kDspGpeqBlob48k, QORVEKValue(kDspGpeqBlob48k, "gpeq")}};
        DspBytes sent;
        SendGpeqBlob(LoadGpeqBlob((folder.Path() / "").wstring(), map, kDspGpeqBlob48k).value(),
                     AcpDspParamId::kParametricEq, [&](AcpDspParamId /*id*/, DspByteView part) {
                         // Parts are joined in the order in which they are sent, so one that is
                         // lost or repeated shows in the comparison.
                         sent = JoinBytes({sent, part});
                         return true;
                     });
        DspBytes expected = reply;
        expected.resize(sizeof(OrvixAeqRecord));
        EXPECT_TRUE(sent == expected);
    }

    void FillBlocks() {
        CheckFillSettles<IntelControlBlockCML>(controls, reply);
        CheckFillSettles<IntelControlBlockTGL>(controls, reply);
        CheckFillSettles<AmdSettings>(controls, reply);
        CheckFillSettles<AmdAEQBlock>(controls, reply);
        CheckRanges(controls);
        // The designs are passed as lambdas so that they run inside the `try` of `CheckDesign`,
        // which takes a missing control as a refusal.
        CheckDesign<OrvixHpfRecord>(kOrvixParamHpfCoeffs, [&] { return DesignHPFBlock(controls, true); });
        CheckDesign<OrvixCrossoverRecord>(kOrvixParamMbhlCrossovers,
                                          [&] { return DesignCrossoverBlock(controls, true); });
        CheckDesign<OrvixSublmFilterBlob>(kOrvixParamSublmFilters, [&] { return DesignSUBLMBlock(controls); });
    }

private:
    QORDspControlMap controls;
    DspBytes reply;
};

// Prefix and suffix are rolled separately, so about 49 of 64 names have the prefix and no suffix;
// the others test how names are matched.
std::string InventControl(Dice& dice) {
    const std::string name = dice.Pick(OrvixControlCatalogue()).engineName.Str();
    const std::string value =
        dice.Pick({dice.HostileWord(), Fields(dice.Around(0, 100)), Fields(dice.Around(-600, 600))});
    return Fields((dice.OneIn(8) ? "" : "EFX:") + name + (dice.OneIn(8) ? " Float" : ""), value);
}

// Writes whole aligned words. An index below 2 hits offset 0 or 4, where a size header lies; one
// below 120 reaches up to offset 476.
std::string InventPoke(Dice& dice) {
    return Fields(dice.Below(dice.Pick({2, 120})) * sizeof(uint32_t), sizeof(uint32_t), dice.HostileWord());
}

// Mutator and runner must share this table, or the one would write commands that the other does
// not know. A null inventor marks a command without arguments.
constexpr Command<Session> kCommands[] = {
    {"number", &Session::SetNumber, 10, InventControl},
    {"text", &Session::SetText, 20, InventControl},
    {"reply", &Session::Resize, 3,
     [](Dice& dice) {
         // Three size classes keep short replies frequent, including empty ones and those that end
         // inside a header.
         return Fields(dice.Below(dice.Pick({16U, 600U, kMaxReplyBytes})));
     }},
    {"poke", &Session::Poke, 10, InventPoke},
    {"read", &Session::ReadReply, 3, nullptr},
    {"file", &Session::SendFile, 1, nullptr},
};

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, uint32_t seed) {
    return MutateScript(kCommands, data, size, maxSize, seed);
}

// Each input gets a new session, so no run depends on an earlier one. The blocks are filled after
// the script, even if it was empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Session session;
    RunScript(kCommands, session, data, size);
    session.FillBlocks();
    return 0;
}
