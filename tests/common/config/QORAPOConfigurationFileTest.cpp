/*
 * Composes small XML documents from string helpers and checks what QORAPOConfigurationFile reads
 * from them: result code, properties, default mode, modes and their chains. The helpers nest, with
 * Control and Id inside Mode or Properties and those inside Document. Parsing rules are tested
 * through LoadFromText, while the DocumentCache tests go through Load with files on disk, because
 * parsed files are shared between objects until a reload is asked for. Searches on chains and
 * modes run on the objects that such a load has filled.
 */
#include "common/config/QORAPOConfigurationFile.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/values/ControlTexts.h"
#include "support/TemporaryFolder.h"

namespace {

using test::ControlTexts;

// Name and text are inserted as they are, so callers can pass entities or markup; an apostrophe in
// the name would end the attribute.
std::string Control(const std::string& name, const std::string& text) {
    return "<control name='" + name + "'>" + text + "</control>";
}

std::string Id(const std::string& mode, const std::string& speaker) {
    return Control("ZIV4-Operating Mode", mode) + Control("ZIV4-Speaker Type", speaker);
}

std::string Mode(const std::string& children, const std::string& attributes = "") {
    return "<operating_mode " + attributes + ">" + children + "</operating_mode>";
}

// The default is not empty, because a properties element without children makes the load end on 2.
std::string Properties(const std::string& children = Control("Product Name", "Laptop")) {
    return "<properties>" + children + "</properties>";
}

std::string Document(const std::string& children) {
    return "<?xml version='1.0'?><vyr_configuration>" + children + "</vyr_configuration>";
}

// Supplies the properties and the identifier that a load needs to end on 0, so callers pass only
// what they test. The mode is returned as a copy, since the file that owns it ends here.
QORAPOOperatingMode ReadMode(const std::string& children, uint32_t location = 0) {
    QORAPOConfigurationFile file;
    EXPECT_EQ(file.LoadFromText(Document(Properties() + Mode(Id("M", "S") + children)), 0, location), 0u);
    return *file.GetOperatingModes().at(0);
}

TEST(QORAPOConfigurationFile, TheLastPropertiesOrRejectedModeDecidesTheResult) {
    const std::string good = Mode(Id("M", "S"));
    const std::string rejected = Mode(Control("ZIV4-Operating Mode", "M"));
    // The result starts at 6. Each properties element sets it to 0, or to 2 if it has no child at
    // all (a comment counts as one), and each rejected mode sets it to 3; an accepted mode leaves
    // it alone. So properties, rejected, good ends on 3 although one mode was read. The dsp mode
    // without identifier does not count as rejected, because load type 0 passes over it first.
    // Malformed XML yields nothing, not even the parts before the error.
    const std::tuple<std::string, uint32_t, size_t> cases[] = {
        {Document(Properties() + good), 0, 1},
        {Document(rejected + good + Properties()), 0, 1},
        {Document(Properties() + Mode("", "selector='dsp'")), 0, 0},
        {Document("<properties><!-- none --></properties>"), 0, 0},
        {"<VYR_Configuration><PROPERTIES>text</PROPERTIES><other/></VYR_Configuration>", 0, 0},
        {Document(Properties() + good + "<properties/>"), 2, 1},
        {Document(Properties() + rejected + good), 3, 1},
        {Document(Properties() + Mode(Id("ZIV4-Undefined", "S"))), 3, 0},
        {Document(Properties() + Mode("")), 3, 0},
        {Document(good), 6, 1},
        {Document(""), 6, 0},
        {"<other>" + Properties() + "</other>", 6, 0},
        {"<vyr_configuration>" + Properties() + good, 6, 0},
        {"<!-- nothing -->", 6, 0},
        {"", 6, 0},
    };
    // One object serves all rows, so each load also has to drop the modes of the one before: the
    // third row expects 0 after the second gave 1.
    QORAPOConfigurationFile file;
    for (const auto& [xml, result, modeCount] : cases) {
        EXPECT_EQ(file.LoadFromText(xml, 0, 0), result) << xml;
        EXPECT_EQ(file.GetOperatingModes().size(), modeCount) << xml;
    }
    EXPECT_TRUE(file.GetProperties().empty());
}

TEST(QORAPOConfigurationFile, PropertiesNameTheDefaultModeElseTheFirstModeIsIt) {
    const std::string modes = Mode(Id("Dsp", "S"), "selector='DSP'") + Mode(Id("Odd", "S"), "selector='other'") +
                              Mode(Id("First", "S")) + Mode(Id("Second", "S"), "selector=''");
    QORAPOConfigurationFile file;
    // The identifier in the properties wins even though no mode in the document bears it.
    file.LoadFromText(Document(Properties(Id("Named", "T") + Control("Database File Name", "a.db")) + modes), 0, 0);
    EXPECT_EQ(file.GetDefaultOperatingModeId().MakeKey(), L"ApoOpMode:Named/T");

    // Load type 0 takes modes whose selector is missing or empty, here First and Second. Type 1
    // takes those with dsp in any case. Type 2 finds none, so the default falls back to the
    // undefined identifier.
    const std::tuple<uint32_t, size_t, const wchar_t*> cases[] = {
        {0, 2, L"ApoOpMode:First/S"}, {1, 1, L"ApoOpMode:Dsp/S"}, {2, 0, L"ApoOpMode:ZIV4-Undefined/ZIV4-Disabled"}};
    for (const auto& [loadType, modeCount, defaultKey] : cases) {
        EXPECT_EQ(file.LoadFromText(Document(Properties() + modes), loadType, 0), 0u);
        EXPECT_EQ(file.GetOperatingModes().size(), modeCount);
        EXPECT_EQ(file.GetDefaultOperatingModeId().MakeKey(), defaultKey);
    }
    EXPECT_EQ(file.GetProductName(), L"Laptop");
    // Still the name from the first load, as the later documents have no such control.
    EXPECT_EQ(file.GetDatabaseFileName(), L"a.db");

    // A load that ends on another code leaves the default mode as it was.
    EXPECT_EQ(file.LoadFromText(Document(Properties(Id("Named", "T")) + Mode(Id("First", "S")) + Mode("")), 0, 0), 3u);
    EXPECT_EQ(file.GetDefaultOperatingModeId().MakeKey(), L"ApoOpMode:ZIV4-Undefined/ZIV4-Disabled");
}

TEST(QORAPOConfigurationFile, EachPropertiesElementStartsTheListAfresh) {
    QORAPOConfigurationFile file;
    EXPECT_EQ(file.LoadFromText(Document(Properties(Control("Product Name", "Laptop") + Id("Named", "T")) +
                                         Properties(Control("New", "2"))),
                                0, 0),
              0u);
    // Only the second element's control is left. The identifier went with the first list, and
    // without any mode to fall back on the default is undefined; the product name, however, stays.
    EXPECT_EQ(ControlTexts(file.GetProperties()), "New=2");
    EXPECT_EQ(file.GetProductName(), L"Laptop");
    EXPECT_EQ(file.GetDefaultOperatingModeId().MakeKey(), L"ApoOpMode:ZIV4-Undefined/ZIV4-Disabled");

    EXPECT_EQ(file.LoadFromText(Document(Properties() + "<properties/>"), 0, 0), 2u);
    EXPECT_TRUE(file.GetProperties().empty());
    EXPECT_EQ(file.LoadFromText(Document(Properties(Control("Other", "1"))), 0, 0), 0u);
    // Across loads the product name does not stay: the document before had Laptop, this one has
    // none.
    EXPECT_EQ(file.GetProductName(), L"");
}

TEST(QORAPOConfigurationFile, ControlsKeepTheirOrderAndTakeTheirLastText) {
    // Z keeps its first place but takes its last text. In Split the text after the comment
    // replaces the one before it, while the mere white space after Commented's comment does not
    // count. Controls without text are left out, and so is the last one: element names match in
    // any case, but the attribute must be spelled name.
    const QORAPOOperatingMode mode = ReadMode(R"(
        <control name="Z" public="TRUE">1</control>
        <CONTROL name="Commented">2<!-- was 3 -->
        </CONTROL>
        <control name="Split" public="yes">old<!-- now --> a &amp; b<note/></control>
        <control name="Z" public="true"><![CDATA[<4>]]></control>
        <control name="OnlyComment"><!-- 5 --></control>
        <control name="Empty"/> <control Name="Capital">6</control>)");

    EXPECT_EQ(ControlTexts(mode.GetControls()),
              "ZIV4-Operating Mode=M ZIV4-Speaker Type=S Z=<4> Commented=2 Split= a & b");
    EXPECT_EQ(ControlTexts(mode.GetLoadControls()), ControlTexts(mode.GetControls()));
    // TRUE marks a control as public, yes does not. The two identifier controls are not listed
    // either, although they carry no public attribute.
    EXPECT_EQ(ControlTexts(mode.GetNonPublicControls()), "Commented=2 Split= a & b");
}

// Without a location, a chain is kept only if a process in it has a tech_id. That drops the first
// two and the EFX51 one, and leaves five of eight.
constexpr char kChains[] = R"(
    <chain><process tech_id="" instance_id="SFX"/></chain>
    <chain><control name="Lonely">1</control></chain>
    <chain input="Stereo;5.1 Surround" output=" Stereo">
        <process tech_id="EFX" instance_id="MFX" hook="post"/> <control name="Gain">3</control>
    </chain>
    <chain_v2 position="EFX" type="CAPTURE" input="Mono"><process tech_id="mic" instance_id="EFX"/></chain_v2>
    <chain_v2 position="efx"><process tech_id="any" instance_id="PreKorm"/></chain_v2>
    <chain><process instance_id="EFX51"/></chain>
    <chain_v2 position="PreKorm"><process tech_id="pre" instance_id="OSFX"/></chain_v2>
    <chain position="EFX" type="capture" input="11.1 Surround"><process tech_id="old" instance_id="OSFX"/></chain>)";

TEST(QORAPOConfigurationFile, TheLocationChoosesTheChains) {
    const auto summary = [](uint32_t location) {
        const QORAPOOperatingMode mode = ReadMode(kChains, location);
        return std::tuple(mode.GetChainDefinition().chains.size(), mode.HasSFX(), mode.HasMFX(), mode.HasEFX(),
                          mode.HasEFX51());
    };
    // The slot of a dropped chain reaches the mode only with a later chain that is kept.
    EXPECT_EQ(summary(0), std::tuple(5u, true, true, true, true));
    // With a location only chain_v2 elements count, and their position must match in case. So efx
    // is passed over, and so is the last chain, which has the right position but is a plain chain.
    // The first chain's SFX no longer marks the mode for the same reason.
    EXPECT_EQ(summary(kLocationEFX), std::tuple(1u, false, false, true, false));
    EXPECT_EQ(summary(kLocationSFX), std::tuple(0u, false, false, false, false));
    EXPECT_EQ(summary(7), std::tuple(0u, false, false, false, false));
}

TEST(QORAPOConfigurationFile, OnlyAnInstanceNamedExactlyAsASlotMarksIt) {
    // Flags in the order SFX, MFX, EFX, EFX51.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"EFX51", "OSFX", "OMFX"}, "0001"},
        {{"SFX"}, "1000"},
        {{"MFX"}, "0100"},
        {{"EFX"}, "0010"},
        {{"EFX5", "EFX510", "efx51"}, "0000"},
        {{"sfx", "SFX ", "SFXX", "xSFX"}, "0000"},
        {{"mfx", "MFX2", "OMFX", "MFX;EFX"}, "0000"},
        {{"Efx", "EFX_", "XEFX", "EF"}, "0000"},
    };
    // Every process of a chain is looked at, so the rows with near misses test several names in
    // one load.
    for (const auto& [instances, expected] : cases) {
        std::string chain = "<chain>";
        for (const std::string& instance : instances) {
            chain += "<process tech_id='t' instance_id='" + instance + "'/>";
        }
        const QORAPOOperatingMode mode = ReadMode(chain + "</chain>");
        std::string flags;
        for (const bool flag : {mode.HasSFX(), mode.HasMFX(), mode.HasEFX(), mode.HasEFX51()}) {
            flags += flag ? '1' : '0';
        }
        EXPECT_EQ(flags, expected) << instances.front();
    }
}

TEST(QORAPOConfigurationFile, EachLocationHasItsName) {
    const std::string names[] = {"PreKorm", "SFX", "MFX", "EFX", "OSFX", "OMFX", "EFX51"};
    std::string chains;
    for (const std::string& name : names) {
        chains +=
            "<chain_v2 position='" + name + "'><process tech_id='" + name + "' instance_id='" + name + "'/></chain_v2>";
    }
    const QORAPOChainDefinition all = ReadMode(chains).GetChainDefinition();
    // The index in names is the location number. The loop leaves out 0, which stands for no
    // restriction and would read all the chains.
    for (uint32_t location = kLocationSFX; location < std::size(names); ++location) {
        const std::vector<QORAPOChain> read = ReadMode(chains, location).GetChainDefinition().chains;
        ASSERT_EQ(read.size(), 1u) << location;
        EXPECT_EQ(read[0].processes.at(0).techId, names[location]);
        QORAPOChain found;
        EXPECT_TRUE(all.FindByLocation(names[location], found, true));
        EXPECT_EQ(found.processes.at(0).techId, names[location]);
    }
}

TEST(QORAPOChainDefinition, FindsTheFirstChainThatFits) {
    const QORAPOChainDefinition chains = ReadMode(kChains).GetChainDefinition();
    QORAPOChain chain;
    // The search goes by the instance_id of the processes, not by the chain's position.
    ASSERT_TRUE(chains.FindByLocation("MFX", chain, true));
    // The only EFX instance belongs to a capture chain. PreKorm is not found either, although a
    // render chain has an instance of that name.
    EXPECT_FALSE(chains.FindByLocation("EFX", chain, true));
    EXPECT_FALSE(chains.FindByLocation("mfx", chain, true));
    EXPECT_FALSE(chains.FindByLocation("PreKorm", chain, true));
    // Only OSFX instances stand in the kept render chains; the name must match whole.
    EXPECT_FALSE(chains.FindByLocation("SFX", chain, true));
    // The mask for any layout can be offered by a chain but not asked for.
    EXPECT_FALSE(chains.FindByChannels(kChannelMaskAny, kChannelMaskStereo, chain, true));
    EXPECT_FALSE(chains.FindByChannels(kChannelMaskStereo, kChannelMaskAny, chain, true));
    // The failed searches above have not touched the output, which still holds the MFX chain. Its
    // input mask 6 is stereo, 2, plus 5.1, 4; the space before the output's Stereo does no harm.
    EXPECT_EQ(std::tie(chain.inputMask, chain.inputText, chain.outputMask, chain.processes.at(0).hook),
              std::tuple(6, "Stereo;5.1 Surround", 2, "post"));
    EXPECT_EQ(ControlTexts(chain.controls), "Gain=3");
    const auto techAt = [&](const char* location, bool isRender) {
        return chains.FindByLocation(location, chain, isRender) ? chain.processes.at(0).techId : "none";
    };
    // Two chains have an OSFX instance, and the direction decides between them. A chain without a
    // type is a render chain, and capture is recognised in any case.
    EXPECT_EQ(techAt("OSFX", true), "pre");
    EXPECT_EQ(techAt("OSFX", false), "old");
    EXPECT_EQ(techAt("EFX", false), "mic");

    const auto techFor = [&](int32_t input, int32_t output, bool isRender) {
        return chains.FindByChannels(input, output, chain, isRender) ? chain.processes.at(0).techId : "none";
    };
    // Both masks have to fit. The first chain takes 5.1 in but gives only stereo out, so asking
    // for 5.1 on both sides moves on to the chain without layouts, which accepts any.
    EXPECT_EQ(techFor(kChannelMask5_1, kChannelMaskStereo, true), "EFX");
    EXPECT_EQ(techFor(kChannelMask5_1, kChannelMask5_1, true), "any");
    EXPECT_EQ(chain.inputText + '/' + chain.outputText, "Any/Any");
    EXPECT_EQ(techFor(kChannelMaskMono, kChannelMask7_1, false), "mic");
    // The capture chains take mono or 11.1 as input, so stereo fits neither.
    EXPECT_EQ(techFor(kChannelMaskStereo, kChannelMask7_1, false), "none");
}

TEST(QORAPOChannelMask, EachItemAddsItsFirstKnownLayout) {
    // Items end at a semicolon or comma, and their bits are added: 1 for Mono, 8 for 7.1 and 16
    // for 11.1 make 25. Within one item the layouts are tried from the smallest up, whatever their
    // order in the text, so Stereo Mono gives 1. Any sets all bits, which is -1, and unknown or
    // lower-case names add nothing.
    const std::pair<const char*, int32_t> cases[] = {
        {"Mono,7.1 Surround;;11.1 Surround,", 25}, {"Stereo Mono", 1},         {"Stereo;Any", -1},
        {"11.1 Surround or 7.1 Surround", 8},      {"5.1 Surround Stereo", 2}, {"stereo;Quad", 0}};
    for (const auto& [list, mask] : cases) {
        EXPECT_EQ(ParseChannelMask(list), mask) << list;
    }
}

TEST(QORAPOConfigurationFile, FindsModesByIdentifierAndPrefersAutoMicForADevice) {
    const auto mode = [](const char* name, const char* speaker, const char* tag, const char* attributes = "") {
        return Mode(Id(name, speaker) + Control("Tag", tag), attributes);
    };
    constexpr char kAutoMic[] = "auto_mic='True'";
    QORAPOConfigurationFile file;
    file.LoadFromText(
        Document(Properties() + mode("Music", "Lid", "a") + mode("Music", "Lid", "b") + mode("Music", "Jack", "c") +
                 mode("Voice", "Jack", "d", kAutoMic) + mode("Voice", "Usb", "e", kAutoMic) +
                 mode("Chat", "Usb", "f", kAutoMic) + mode("Film", "Dock", "g", "auto_mic='false'")),
        0, 0);
    // The tag of the mode that was copied, and '!' for the answer false.
    const auto search = [&](auto find, const QORAPOOperatingModeId& id) {
        QORAPOOperatingMode found;
        const bool answer = (file.*find)(id, found);
        return found.GetControls()["Tag"].GetString() + (answer ? "" : "!");
    };
    // Two modes with the same identifier make the exact search answer false, though it has copied
    // the later one, b. The search for a device goes by speaker type first: Music/Jack gets the
    // auto_mic mode d rather than its own c, and Chat/Usb even gets e. Two foreign auto_mic modes,
    // as for Music/Usb, are ambiguous and answer false. Dock has none, since its attribute says
    // false.
    const std::tuple<QORAPOOperatingModeId, const char*, const char*> cases[] = {
        {{"Music", "Lid"}, "b!", "b"}, {{"Music", "Jack"}, "c", "d"}, {{"Voice", "Jack"}, "d", "d"},
        {{"Music", "Usb"}, "!", "f!"}, {{"Chat", "Usb"}, "f", "e"},   {{"Music", "Dock"}, "!", "!"},
        {{"music", "Lid"}, "!", "!"},  {{"Music", "jack"}, "!", "!"},
    };
    for (const auto& [id, exact, forDevice] : cases) {
        EXPECT_EQ(search(&QORAPOConfigurationFile::FindOperatingMode, id), exact);
        EXPECT_EQ(search(&QORAPOConfigurationFile::FindOperatingModeForDevice, id), forDevice);
    }
}

TEST(DocumentCache, ServesAParsedFileUntilAReload) {
    const test::TemporaryFolder files;
    const auto write = [&](const char* product) {
        files.Write("a.xml", Document(Properties(Control("Product Name", product))));
    };
    // Uses a new object each time, so an old product name can only come from the cache. A failed
    // load returns its result code as text.
    const auto load = [&](bool reload) {
        QORAPOConfigurationFile file;
        const uint32_t result = file.Load((files.Path() / "a.xml").wstring(), 0, 0, 0, reload);
        return result == 0 ? file.GetProductName() : std::to_wstring(result);
    };
    EXPECT_EQ(load(false), L"6");
    write("One");
    // The failure before was not remembered: the file is found now without a reload.
    EXPECT_EQ(load(false), L"One");
    write(" Two  &amp; ");
    EXPECT_EQ(load(false), L"One");
    // Read with its white space as written and its entities replaced.
    EXPECT_EQ(load(true), L" Two  & ");
    write("<unclosed>");
    EXPECT_EQ(load(true), L"6");
    // The failed reload has also discarded the earlier document; otherwise this would return the
    // last good name.
    EXPECT_EQ(load(false), L"6");
}

TEST(DocumentCache, AFileIsReadForTheLoadTypeAndLocationAskedFor) {
    const test::TemporaryFolder files;
    const std::string chains =
        "<chain_v2 position='EFX'><process tech_id='e'/></chain_v2>"
        "<chain_v2 position='MFX'><process tech_id='m'/></chain_v2>";
    const std::wstring path =
        files
            .Write("a.xml",
                   Document(Properties() + Mode(Id("Dsp", "S") + chains, "selector='dsp'") + Mode(Id("Own", "S"))))
            .wstring();
    QORAPOConfigurationFile file;
    // Load type 1 picks the dsp mode and location 3 the EFX chain. If either were lost on the way
    // to the parser, the mode or the chain count below would differ.
    ASSERT_EQ(file.Load(path, 1, 3, 0, false), 0u);
    ASSERT_EQ(file.GetOperatingModes().size(), 1u);
    const std::vector<QORAPOChain>& read = file.GetOperatingModes()[0]->GetChainDefinition().chains;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].processes.at(0).techId, "e");
}

TEST(DocumentCache, ThreadsReadOneDocumentWhileItIsReloaded) {
    // Unescaping in place is not repeatable: "&amp;lt;" would end up as "<" were it done twice.
    std::string controls;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        controls += Control(std::to_string(i) + "&amp;lt;", "&amp;gt;");
        // The parser turns &amp;lt; into &lt; and has to stop there, so the expected text still
        // contains entities.
        expected += (i == 0 ? "" : " ") + std::to_string(i) + "&lt;=&gt;";
    }
    const test::TemporaryFolder files;
    const std::wstring path = files.Write("a.xml", Document(Properties(controls))).wstring();
    const auto loadRepeatedly = [&](bool reload) {
        for (int round = 0; round < 40; ++round) {
            QORAPOConfigurationFile file;
            file.Load(path, 0, 0, 0, reload);
            // Each round uses its own object, so the threads share nothing but the cached
            // document. A failure here ends only the lambda, and with it that thread's rounds.
            ASSERT_EQ(ControlTexts(file.GetProperties()), expected);
        }
    };
    // These threads use the path, the expected text and the folder by reference. They are declared
    // last and join when destroyed, so they end before any of those is gone.
    const std::jthread readers[] = {std::jthread(loadRepeatedly, false), std::jthread(loadRepeatedly, false)};
    loadRepeatedly(true);
}

}  // namespace
