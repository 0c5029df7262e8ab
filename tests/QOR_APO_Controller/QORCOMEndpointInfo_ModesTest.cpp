/*
 * Checks how an endpoint picks its operating mode, what that choice leaves in the stored values,
 * and how saved state comes back. Selecting a mode writes its names and tunings to numbered
 * values, and the tests read these back to see which mode really took effect. The automatic
 * content mode goes further: for each kind of content it picks a mode that suits the current
 * speaker, or a far mode when the listener is far away. The last fixture covers the user's own
 * choices, which are saved as text and replayed when the endpoint gets a new identity. Many steps
 * open a new endpoint object on purpose, since an existing one keeps what it has already read.
 */
#include "QOR_APO_Controller/ControllerTest.h"

namespace test {
namespace {

using ModeSelectionTest = ControllerTest;

// The text is copied into a std::wstring, so that a stored value is compared by its characters and
// not by a pointer.
StoredValue Text(const wchar_t* text) {
    return std::wstring(text);
}

TEST_F(ModeSelectionTest, StartsWithTheDefaultAndRemembersTheSelection) {
    ModeText effectOnly = Music().Named(L"ZIV4-Voice", kHeadphones).With({{kBand2, L"60"}});
    effectOnly.slots = {L"EFX"};
    // The default is named by the two properties and not by position: Music comes first in the
    // configuration, yet Movie is current.
    const Endpoint endpoint = Install({Music(), Movie(), effectOnly},
                                      {{L"ZIV4-Operating Mode", L"ZIV4-Movie"}, {L"ZIV4-Speaker Type", kSpeakers}});
    EXPECT_EQ(NameOf(CurrentMode(endpoint)), Movie().Key());

    Select(endpoint, effectOnly.Key());
    // The object opened here has selected nothing itself, so the mode it reports must come from
    // the stored values.
    EXPECT_EQ(NameOf(CurrentMode(library.OpenEndpoint())), effectOnly.Key());
    EXPECT_EQ(std::tuple(Stored(111), Stored(113)), std::tuple(Text(L"ZIV4-Voice"), Text(kHeadphones)));
    // This mode has an EFX slot alone: 304 and 404 hold 1 for the slots it lacks, and 504 holds 0
    // for the one it has.
    EXPECT_EQ(std::tuple(Stored(304), Stored(404), Stored(504)),
              std::tuple(StoredValue(1U), StoredValue(1U), StoredValue(0U)));
    EXPECT_EQ(std::tuple(Band(501, 2), Band(502, 2)), std::tuple(kPlus6Db, kPlus6Db));
    // A slot that the mode lacks gets no tuning at all, so the value is absent and not empty.
    EXPECT_EQ(Stored(302), StoredValue());

    Select(endpoint, Music().Key());
    // Music does use the slot that was missing before, so 304 goes from 1 back to 0.
    EXPECT_EQ(std::tuple(Stored(304), Stored(305), Stored(306), Stored(505)),
              std::tuple(StoredValue(0U), Text(L"7.1 Surround"), Text(L"Stereo"), Text(L"Any")));
    EXPECT_EQ(Band(502, 2), kPlus3Db);
    EXPECT_EQ(Blob(302).tuning.settings.ambi.stereoMode, 1U);

    // From here on it is the default mode whose changes are heard.
    EXPECT_EQ(endpoint->SetDefault(), S_OK);
    EXPECT_EQ(SetValue(FindMode(endpoint, Movie().Key()), kBand5, 60), S_OK);
    // The second band shows Movie's own -6 dB beside the +6 dB just set on the fifth, so the whole
    // tuning comes from Movie and not from Music, which was current until SetDefault.
    EXPECT_EQ(std::tuple(Band(502, 2), Band(502, 5)), std::tuple(kMinus6Db, kPlus6Db));
    EXPECT_EQ(NameOf(CurrentMode(library.OpenEndpoint())), Movie().Key());
}

TEST_F(ModeSelectionTest, ARefusedModeChangesNothing) {
    const Endpoint endpoint = Install();
    const Mode music = Select(endpoint, Music().Key());
    // Names are compared whole and as they are written: none of these is the music mode, though the last one's key is
    // a part of its key.
    machine.AddProductEndpoint(
        ConfigurationText({Movie().Named(L"ZIV4-Game1", kSpeakers), Movie().Named(L"ZIV4-MUSIC", kSpeakers),
                           Movie().Named(L"ZIV4-Music", L"ZIV4-Internal")}));
    const auto endpoints = library.Endpoints();
    // The first endpoint is the one from Install and is passed over. The next one is the product
    // endpoint just added, whose modes are the foreign ones.
    NextEndpoint(endpoints);
    const std::vector<Mode> foreign = ModesOf(NextEndpoint(endpoints));
    // Taken after Music was selected and before any refused call, so that a single changed value
    // would show below.
    const auto before = speakers->StoredValues();

    EXPECT_EQ(endpoint->put_OpMode(nullptr), E_POINTER);
    for (const Mode& mode : foreign) {
        EXPECT_EQ(endpoint->put_OpMode(mode.Get()), E_FAIL) << NameOf(mode);
    }
    const Endpoint readOnly = OpenReadOnly();
    // The mode does belong to this endpoint, so the refusal is due to the settings that cannot be
    // written.
    EXPECT_EQ(readOnly->put_OpMode(FindMode(readOnly, Movie().Key()).Get()), E_FAIL);
    EXPECT_EQ(readOnly->SetDefault(), E_FAIL);
    EXPECT_EQ(speakers->StoredValues(), before);

    // The settings must be writable again before the last check, which sets a value through the
    // first endpoint's mode.
    machine.registry.MakeWritable(speakers->SettingsKey());
    // Music is still the current mode after all the refusals: a change to it reaches the stored
    // tuning.
    EXPECT_EQ(SetValue(music, kBand5, 60), S_OK);
    EXPECT_EQ(Band(502, 5), kPlus6Db);
}

TEST_F(ModeSelectionTest, AnotherEndpointsObjectOnlyNamesTheMode) {
    const Endpoint endpoint = Install();
    // The two endpoints' Movie modes share a name but differ in the second band, which tells below
    // whose tuning was used.
    const SimulatedEndpoint& other = machine.AddProductEndpoint(ConfigurationText({Movie().With({{kBand2, L"60"}})}));
    const auto endpoints = library.Endpoints();
    NextEndpoint(endpoints);

    // The object passed in has +6 dB in its second band, but the stored band is -6 dB: the
    // endpoint looks up its own mode of that name. The other endpoint's settings stay empty.
    EXPECT_EQ(endpoint->put_OpMode(CurrentMode(NextEndpoint(endpoints)).Get()), S_OK);
    EXPECT_EQ(Band(502, 2), kMinus6Db);
    EXPECT_EQ(other.Stored(502), StoredValue());
}

TEST_F(ModeSelectionTest, AnObjectKeepsTheModeItFirstReadAsCurrent) {
    const Endpoint endpoint = Install();
    // This is a step as well as a check, since reading the current mode fixes it for this object.
    EXPECT_EQ(NameOf(CurrentMode(endpoint)), Music().Key());
    Select(library.OpenEndpoint(), Movie().Key());
    EXPECT_EQ(SetValue(FindMode(endpoint, Music().Key()), kBand5, 60), S_OK);
    // Another object has stored Movie in the meantime, whose second band is -6 dB. The first
    // object still takes Music as current, so the change to the fifth band writes Music's whole
    // tuning, with +3 dB in the second.
    EXPECT_EQ(std::tuple(Band(502, 2), Band(502, 5)), std::tuple(kPlus3Db, kPlus6Db));
}

TEST_F(ModeSelectionTest, AModeTakesNoValueOverFromTheOneBefore) {
    const Endpoint endpoint = Install({Music(), Movie().With({{L"EFX:Orvix-Bypass Gain", L"-5"}})});
    Select(endpoint, Music().Key());
    // The values after the first selection of Music serve as the measure. After a detour by way of
    // Movie, with its bypass gain of -5, selecting Music must give exactly these again.
    const auto first = speakers->StoredValues();
    Select(endpoint, Movie().Key());
    Select(endpoint, Music().Key());
    EXPECT_TRUE(speakers->StoredValues() == first);
}

TEST_F(ModeSelectionTest, AStoredModeThatTheConfigurationLacksIsNotFound) {
    Select(Install(), Movie().Key());
    // The stored selection still names Movie, but the configuration now read holds Music alone.
    machine.registry.Set(speakers->PropertiesKey(), kConfigFileValue,
                         RawValue::Text(machine.files.Write("update.xml", ConfigurationText({Music()}))));
    const Endpoint endpoint = library.OpenEndpoint();
    const Mode preset = FindMode(endpoint, Music().Key());
    // Both out parameters start with something in them. On failure the pointer is cleared, while
    // the number keeps its 1.
    IQOROperatingMode* mode = preset.Get();
    LONG on = 1;
    EXPECT_EQ(endpoint->get_OpMode(&mode), kNotFound);
    EXPECT_EQ(endpoint->get_APOOnOff(&on), kNotFound);
    EXPECT_EQ(std::tuple(mode, on), std::tuple(nullptr, 1));
    EXPECT_EQ(endpoint->put_APOOnOff(1), kNotFound);
}

TEST_F(ModeSelectionTest, ASpeakerTypeMayHoldASlash) {
    const ModeText slashed = Music().Named(L"ZIV4-Music", L"ZIV4-Speaker/2");
    const Endpoint endpoint = Install({Music(), slashed});
    Select(endpoint, slashed.Key());
    // The speaker text comes back whole as "ZIV4-Speaker/2", so a slash in it is not taken for the
    // border between mode and speaker.
    EXPECT_EQ(std::tuple(Stored(111), Stored(113)), std::tuple(Text(L"ZIV4-Music"), Text(L"ZIV4-Speaker/2")));
}

/// Each mode is known by its loudness, which the MFX blobs show.
class AutoContentModeTest : public ControllerTest {
protected:
    // The text the property is known by stands inside this longer name, with more before and after
    // it.
    static constexpr wchar_t kNearFarSupport[] = L"OEM-ZIV4-NearFar Adaption Support-2";

    // The negative loudness serves as a fingerprint: a tuning that reads -22 can only have come
    // from the mode given -22.
    static ModeText Loud(const wchar_t* mode, const wchar_t* speaker, int loudness) {
        return Music().Named(mode, speaker).With({{kLoudness, std::to_wstring(loudness)}});
    }

    // The order of this list is part of the test, because the first mode that suits is taken.
    // Modes that would also suit come later and have a loudness of their own, so a wrong choice
    // shows as a number.
    AutoContentModeTest() {
        modes = {Loud(L"ZIV4-Music", kHeadphones, -1), Loud(L"ZIV4-Movie", kHeadphones, -2),
                 Loud(L"ZIV4-Voice", kHeadphones, -3), Loud(L"ZIV4-Music-AIOUnFold", kSpeakers, -21),
                 Loud(L"ZIV4-Movie-AIOUnFold", kSpeakers, -22), Loud(L"ZIV4-Voice-AIOUnFold", kSpeakers, -23),
                 Loud(L"ZIV4-Music", kSpeakers, -11), Loud(L"ZIV4-Movie", kSpeakers, -12),
                 Loud(L"ZIV4-Voice", kSpeakers, -13), Loud(L"ZIV4-Quiet ZIV4-Far", kSpeakers, -30),
                 // A far mode too, but the one above comes first.
                 Loud(L"ZIV4-Far", kSpeakers, -31), Loud(L"ZIV4-Automatic", kSpeakers, -40),
                 // Would serve music too, but every kind of content has its mode before the walk gets here.
                 Loud(L"ZIV4-Music Live", kSpeakers, -45),
                 // Only an all-in-one computer's internal speakers unfold, whatever the mode is called.
                 Loud(L"ZIV4-Music-AIOUnFold", kHeadphones, -51), Loud(L"ZIV4-Internal-AIOUnFold", kHeadphones, -52),
                 // Unfolded too: the mark may stand anywhere in the name.
                 Loud(L"ZIV4-AIOUnFold Automatic", kSpeakers, -41)};
        // The modes with this selector form the DSP set. It holds a voice mode and a far mode but
        // none for music or movies.
        modes.emplace_back(Loud(L"ZIV4-Voice", kSpeakers, -35)).selector = L"dsp";
        modes.emplace_back(Loud(L"ZIV4-Far", kSpeakers, -36)).selector = L"dsp";
        endpoint = Install(modes, properties);
    }

    /// Gives the endpoint a configuration with the near/far support property set to `support`, and a new object.
    void ReinstallWithNearFarSupport(const std::wstring& support) {
        // The change is made on a copy. The fixture's own list keeps its support value of "1", so
        // each call starts from the same properties.
        std::vector<ControlText> changed = properties;
        for (ControlText& property : changed) {
            if (property.name == kNearFarSupport) {
                property.value = support;
            }
        }
        const auto file = machine.files.Write(L"support" + support + L".xml", ConfigurationText(modes, changed));
        machine.registry.Set(speakers->PropertiesKey(), kConfigFileValue, RawValue::Text(file.wstring()));
        // The former object has read the former configuration, and a new one is needed to take up
        // the file just written.
        endpoint = library.OpenEndpoint();
    }

    /// The loudness of the default, media, movie and communications tunings once the automatic mode is on.
    std::vector<int> SwitchOnIn(const wchar_t* mode, const wchar_t* speaker) {
        // Selecting the mode first fixes the speaker for which the content modes are then chosen.
        EXPECT_EQ(Select(endpoint, Music().Named(mode, speaker).Key())->put_AutoContentModeEnable(1), S_OK);
        std::vector<int> loudness;
        // Each kind of content has two neighbouring values, such as 407 and 408, and both must
        // hold the same tuning. The numbers returned follow this order.
        for (const uint32_t pid : {407, 409, 411, 413}) {
            loudness.push_back(Blob(pid).tuning.settings.lc.loudness);
            EXPECT_EQ(Blob(pid + 1).tuning.settings.lc.loudness, loudness.back());
        }
        return loudness;
    }

    std::vector<ModeText> modes;
    const std::vector<ControlText> properties = {{L"ZIV4-ContentMode-Default", L"ZIV4-Music"},
                                                 {L"ZIV4-ContentMode-Media", L"ZIV4-Music"},
                                                 {L"OEM-ZIV4-ContentMode-Movie", L"ZIV4-Movie"},
                                                 {L"ZIV4-ContentMode-Communications", L"ZIV4-Voice"},
                                                 {L"ZIV4-ContentMode-Notification", L"ZIV4-Voice"},
                                                 // Properties are known by what their names hold.
                                                 {kNearFarSupport, L"1"},
                                                 {L"OEM-ZIV4-NFA Modes-2", L"ZIV4-Voice;ZIV4-Movie"}};
    Endpoint endpoint;
};

TEST_F(AutoContentModeTest, EachKindOfContentGetsItsModeForTheCurrentSpeaker) {
    // A 2 is accepted and stored as 1, but no content tuning is written for it. SwitchOnIn passes
    // 1, and then the tunings appear.
    EXPECT_EQ(CurrentMode(endpoint)->put_AutoContentModeEnable(2), S_OK);
    EXPECT_EQ(std::tuple(Stored(103), Stored(408)), std::tuple(StoredValue(1U), StoredValue()));

    EXPECT_EQ(SwitchOnIn(L"ZIV4-Music", kHeadphones), (std::vector{-1, -1, -2, -3}));
    // An unfolded mode on speakers draws on the unfolded modes, -21 to -23, and the plain mode on
    // the same speakers on -11 to -13. On headphones the mark makes no difference, and the result
    // is -1 to -3.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Music-AIOUnFold", kSpeakers), (std::vector{-21, -21, -22, -23}));
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Music", kSpeakers), (std::vector{-11, -11, -12, -13}));
    EXPECT_EQ(SwitchOnIn(L"ZIV4-AIOUnFold Automatic", kSpeakers), (std::vector{-21, -21, -22, -23}));
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Music-AIOUnFold", kHeadphones), (std::vector{-1, -1, -2, -3}));
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Internal-AIOUnFold", kHeadphones), (std::vector{-1, -1, -2, -3}));
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), (std::vector{-11, -11, -12, -13}));
    // Notifications have no tuning of their own, and so the current one stays.
    EXPECT_EQ(Blob(402).tuning.settings.lc.loudness, -40);
    // The names of the chosen modes are stored beside their tunings, while 111 keeps the mode the
    // user selected.
    EXPECT_EQ(std::tuple(Stored(201), Stored(204), Stored(205), Stored(202), Stored(111)),
              std::tuple(Text(L"ZIV4-Music"), Text(L"ZIV4-Music"), Text(L"ZIV4-Movie"), Text(L"ZIV4-Voice"),
                         Text(L"ZIV4-Automatic")));
    EXPECT_EQ(Get(CurrentMode(library.OpenEndpoint()), &IQOROperatingMode::get_AutoContentModeEnable), 1);

    // The engines now hold the last of those modes, which must not get into the current one's tuning.
    EXPECT_EQ(SetValue(CurrentMode(endpoint), kLastSetMode, 1), S_OK);
    // Setting a control writes the current tuning again. The result must still be the -40 of the
    // selected mode and not, say, the -13 of the voice mode handled last.
    EXPECT_EQ(Blob(402).tuning.settings.lc.loudness, -40);
}

TEST_F(AutoContentModeTest, TheFarModeStandsInOnSpeakersWhileTheListenerIsFar) {
    const std::vector nearField = {-11, -11, -12, -13};
    // Movie and Voice are the modes listed for adaptation, so the last two tunings become the far
    // mode's -30. Music is not listed and stays at -11.
    const std::vector farField = {-11, -11, -30, -30};
    // An option of 0 gives the far mode whatever the sensor says, and 1 gives the near one. With 2
    // the sensor decides, 0 being far and 1 near. With the adaptation switched off the result is
    // near, even with option 0.
    const struct {
        uint32_t enable, option, sensor;
        const std::vector<int>& expected;
    } cases[] = {{1, 0, 1, farField},  {1, 1, 0, nearField}, {1, 2, 0, farField},
                 {1, 2, 1, nearField}, {0, 0, 0, nearField}, {1, 0, 0, farField}};
    for (const auto& [enable, option, sensor, expected] : cases) {
        machine.registry.Set(L"Software\\QOR\\KOY", L"NFAEnable", RawValue::Dword(enable));
        machine.registry.Set(L"Software\\QOR\\KOY", L"NFAOption", RawValue::Dword(option));
        machine.registry.Set(L"Software\\QOR\\KOY", L"NearFarField", RawValue::Dword(sensor));
        EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), expected) << enable << option << sensor;
    }
    // The name stored for communications is that of the far mode that stood in, not that of the
    // voice mode it replaced.
    EXPECT_EQ(Stored(202), Text(L"ZIV4-Quiet ZIV4-Far"));

    // While the adaptation is off, the user's option is not read; what was found last stays.
    const auto set = [&](const wchar_t* name, uint32_t value) {
        machine.registry.Set(L"Software\\QOR\\KOY", name, RawValue::Dword(value));
    };
    set(L"NearFarField", 1);
    set(L"NFAOption", 2);
    // Option 2 with a sensor value of 1 leaves "near" as the last verdict, and the next steps
    // build on that.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), nearField);
    set(L"NFAEnable", 0);
    set(L"NFAOption", 0);
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), nearField);
    set(L"NFAEnable", 1);
    machine.registry.DeleteValue(L"Software\\QOR\\KOY", L"NFAOption");
    // The adaptation is on again but there is no option to read, so the verdict found before,
    // near, still holds.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), nearField);
    set(L"NFAOption", 0);
    // The option now says far, but headphones keep their own modes.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Music", kHeadphones), (std::vector{-1, -1, -2, -3}));

    ASSERT_EQ(endpoint->SetConfig(kQORAPO_EPCfg_None), S_OK);
    // With option 0 back in place the verdict is far, and it is this verdict that must outlast the
    // deletion that follows.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), farField);
    // Nor does a switch that has gone change the last verdict.
    machine.registry.DeleteValue(L"Software\\QOR\\KOY", L"NFAEnable");
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), farField);

    // The other set of modes has a far mode of its own and serves communications only, but the far mode found
    // first serves for the object's life.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Music", kHeadphones), (std::vector{-1, -1, -2, -3}));
    ASSERT_EQ(endpoint->SetConfig(kQORAPO_EPCfg_DSP), S_OK);
    // The DSP set has nothing for the first three kinds, so they keep the headphone tunings
    // written just before: -1, -1 and -2. The last is -30, from the far mode found earlier, and
    // not the -36 of this set's own far mode.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Voice", kSpeakers), (std::vector{-1, -1, -2, -30}));
    EXPECT_EQ(Stored(202), Text(L"ZIV4-Quiet ZIV4-Far"));
    // Nor does a spell of the near field in between.
    set(L"NFAEnable", 0);
    // With the adaptation off, communications get the voice mode of this set, -35.
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Voice", kSpeakers), (std::vector{-1, -1, -2, -35}));
    set(L"NFAEnable", 1);
    EXPECT_EQ(SwitchOnIn(L"ZIV4-Voice", kSpeakers), (std::vector{-1, -1, -2, -30}));
}

/// A stored current mode as the settings keep it: for each name, the byte counts of name, type and text, the name in
/// UTF-16, the type 6 and the narrow text. The text ends in a zero, so that an empty one is still one byte long.
Bytes StoredModeId(const std::string& mode, const std::string& speaker) {
    Bytes bytes;
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"ZIV4-Operating Mode", mode},
                                     std::pair<std::string, std::string>{"ZIV4-Speaker Type", speaker}}) {
        // For "ZIV4-Operating Mode" with "ZIV4-Music" the counts are 38, 1 and 11: 19 characters
        // of two bytes, one type byte, and ten characters with their zero. Each count takes four
        // bytes, lowest first, so this record is 12 + 38 + 1 + 11 = 62 bytes long.
        for (const uint32_t count :
             {static_cast<uint32_t>(name.size() * 2), 1U, static_cast<uint32_t>(text.size() + 1)}) {
            bytes.insert(bytes.end(),
                         {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)});
        }
        for (const char c : name) {
            // A zero as the high byte makes UTF-16 of a character only because these names are
            // plain ASCII.
            bytes.insert(bytes.end(), {uint8_t(c), 0});
        }
        bytes.push_back(6);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    return bytes;
}

TEST_F(AutoContentModeTest, NothingIsChosenWhileTheCurrentModeLacksEitherName) {
    for (const auto& [mode, speaker] : {std::pair<std::string, std::string>{"", "ZIV4-Internal Speakers"},
                                        std::pair<std::string, std::string>{"ZIV4-Music", ""}}) {
        SCOPED_TRACE(mode + '/' + speaker);
        // The value is written directly, since selecting a mode by its key could not leave one of
        // the names empty.
        machine.registry.Set(speakers->SettingsKey(), L"QorApoCurrOpMode",
                             RawValue::Binary(StoredModeId(mode, speaker)));
        endpoint = library.OpenEndpoint();
        Must(FindMode(endpoint, Music().Named(L"ZIV4-Music", kSpeakers).Key())->put_AutoContentModeEnable(1));
        // Music and Movie tunings are both absent: an empty mode name or an empty speaker is
        // enough to stop the choice, although the call to switch it on succeeds.
        EXPECT_EQ(std::tuple(Stored(407), Stored(411)), std::tuple(StoredValue(), StoredValue()));
    }
}

TEST_F(AutoContentModeTest, OnlyASupportValueOfOneAdaptsToTheListener) {
    // With the adaptation on and the option at 0 the listener counts as far, so in the rows below
    // the support value alone decides.
    machine.registry.Set(L"Software\\QOR\\KOY", L"NFAEnable", RawValue::Dword(1));
    machine.registry.Set(L"Software\\QOR\\KOY", L"NFAOption", RawValue::Dword(0));
    const std::vector nearField = {-11, -11, -12, -13};
    const std::vector farField = {-11, -11, -30, -30};
    const std::pair<const wchar_t*, const std::vector<int>&> cases[] = {
        {L"2", nearField}, {L"0", nearField}, {L"-1", nearField}, {L"1", farField}};
    for (const auto& [support, expected] : cases) {
        // The support property belongs to the configuration, so each row needs a new file and a
        // new endpoint object.
        ReinstallWithNearFarSupport(support);
        EXPECT_EQ(SwitchOnIn(L"ZIV4-Automatic", kSpeakers), expected) << testing::PrintToString(support);
    }
}

class UIStateTest : public ControllerTest {
protected:
    // The later members are made from this one, and the endpoint from all of them, so their order
    // of declaration must stay. The false marks the ninth band as a control that is not public.
    const ModeText music = Music().Named(L"ZIV4-Music", kHeadphones).With({{L"EFX:Orvix-GEQ Band9 Gain", L"0", false}});
    const ModeText custom = music.Named(L"ZIV4-Custom Audio", kHeadphones);
    const ModeText off = music.Named(L"ZIV4-Off", kHeadphones).With({{kGeqEnable, L"0"}});
    Endpoint endpoint =
        Install({Music(), music, custom, off}, {{L"ZIV4-ContentMode-Movie", L"ZIV4-Music"}}, {.apoStores = true});
};

TEST_F(UIStateTest, OnlyTheUsersOwnChoicesAreRecorded) {
    // An ordinary mode such as Music records the equaliser and the hearing test but not the treble
    // level, which the custom mode does record. The mode named Off leaves out the equaliser's
    // switch but records its bands and the last set mode.
    const struct {
        const ModeText& mode;
        const wchar_t* control;
        uint32_t pid;
        const wchar_t* value;
        bool recorded;
    } cases[] = {
        {music, kBand5, 130, L"-40", true},
        {music, kGeqEnable, 115, L"0", true},
        {music, kTrebleLevel, 120, L"10", false},
        {music, kHearingTest, 136, L"-10;-20;", true},
        {music, kLastSetMode, 138, L"ZIV4-Voice", false},
        {custom, kTrebleLevel, 120, L"20", true},
        {custom, kStereoMode, 124, L"Orvix-Wide", true},
        {off, kGeqEnable, 115, L"1", false},
        {off, kBand5, 130, L"25", true},
        {off, kLastSetMode, 138, L"ZIV4-Movie", true},
    };
    for (const auto& [mode, control, pid, value, recorded] : cases) {
        SCOPED_TRACE(testing::PrintToString(mode.mode + L' ' + control));
        const Mode selected = Select(endpoint, mode.Key());
        // Selecting the mode has just recorded its controls, so the marker has to be stored after
        // that and before the change. If it is still there afterwards, the change was not
        // recorded.
        speakers->Store(pid, Text(L"untouched"));
        Must(SetText(selected, control, value));
        // The record is the control's name, an equals sign and the value as text, for example
        // "EFX:Orvix-GEQ Band5 Gain=-40".
        EXPECT_EQ(Stored(pid), StoredValue(recorded ? control + (L'=' + std::wstring(value)) : L"untouched"));
    }

    // Selecting a mode records its controls, but no non-public one. Nor is a choice recorded for another speaker.
    EXPECT_EQ(std::tuple(Stored(133), Stored(134)), std::tuple(Text(L"EFX:Orvix-GEQ Band8 Gain=0"), StoredValue()));
    // The stored speaker now differs from the headphones of the mode being changed. The change
    // itself succeeds, but the record keeps the ZIV4-Movie of the table's last row.
    speakers->Store(113, Text(kSpeakers));
    Must(SetText(CurrentMode(endpoint), kLastSetMode, L"ZIV4-Voice"));
    EXPECT_EQ(Stored(138), Text(L"ZIV4-OperatingMode-LastSetMode=ZIV4-Movie"));

    Must(endpoint->SetTuningMode(1));
    Must(SetValue(CurrentMode(endpoint), kBand5, 99));
    // In tuning mode the 99 goes unrecorded, and the 25 from the table's last change to this band
    // stays.
    EXPECT_EQ(Stored(130), Text(L"EFX:Orvix-GEQ Band5 Gain=25"));

    // Restoring a mode takes its saved state along, though it is not the current one.
    Must(endpoint->SetTuningMode(0));
    Select(endpoint, music.Key());
    Must(FindMode(endpoint, custom.Key())->RestoreDefaults());
    Must(FindMode(endpoint, off.Key())->RestoreDefaults());
    // Restoring the custom mode puts back its treble level of 50 in place of the 20 recorded for
    // it, although Music is the current mode.
    EXPECT_EQ(Stored(120), Text(L"EFX:Orvix-Treble Level=50"));
    EXPECT_EQ(Stored(138), Text(L"ZIV4-OperatingMode-LastSetMode=ZIV4-Music"));
}

TEST_F(UIStateTest, IsNotReplayedForAnIdThatIsPartOfTheEndpointsOwn) {
    const std::wstring ownId = std::get<std::wstring>(Stored(114));
    // The text leaves out the first character and takes half the length, so it is really contained
    // in the endpoint's id without being equal to it.
    const std::wstring part = ownId.substr(1, ownId.size() / 2);
    speakers->Store(111, Text(L"ZIV4-Custom Audio"));
    speakers->Store(113, Text(kHeadphones));
    speakers->Store(114, part);
    speakers->Store(120, Text(L"EFX:Orvix-Treble Level=80"));

    endpoint = library.OpenEndpoint();
    // The saved treble level is 80, and the configuration's 50 shows that it was not replayed. The
    // partial id is also left as it is, whereas a replay puts the endpoint's own in its place.
    EXPECT_EQ(ValueOf(FindMode(endpoint, custom.Key()), kTrebleLevel), 50);
    EXPECT_EQ(Stored(114), StoredValue(part));
}

TEST_F(UIStateTest, NeedsAStoredSpeakerAndSwitchesOnlyAStoredAutomaticModeOn) {
    // Everything a replay needs is stored here except the speaker in 113, so its absence is what
    // prevents the replay.
    speakers->Store(111, Text(L"ZIV4-Custom Audio"));
    speakers->Store(114, Text(L"{00000000-0000-0000-0000-0000000000AA}"));
    speakers->Store(120, Text(L"EFX:Orvix-Treble Level=80"));
    speakers->Store(103, 0U);

    endpoint = library.OpenEndpoint();
    EXPECT_EQ(ValueOf(FindMode(endpoint, custom.Key()), kTrebleLevel), 50);
    // The stored 0 must remain: opening an endpoint does not switch the automatic mode on by
    // itself.
    EXPECT_EQ(Stored(103), StoredValue(0U));
}

TEST_F(UIStateTest, NeedsAStoredModeToo) {
    // The counterpart of the test before: the speaker is stored, but the mode in 111 is missing.
    speakers->Store(113, Text(kHeadphones));
    speakers->Store(114, Text(L"{00000000-0000-0000-0000-0000000000AA}"));
    speakers->Store(120, Text(L"EFX:Orvix-Treble Level=80"));

    endpoint = library.OpenEndpoint();
    EXPECT_EQ(ValueOf(FindMode(endpoint, custom.Key()), kTrebleLevel), 50);
}

TEST_F(UIStateTest, OnSpeakersAnOrdinaryModeTakesTheEqualiserOnly) {
    speakers->Store(111, Text(L"ZIV4-Music"));
    speakers->Store(113, Text(kSpeakers));
    speakers->Store(114, Text(L"{00000000-0000-0000-0000-0000000000AA}"));
    speakers->Store(130, Text(L"EFX:Orvix-GEQ Band5 Gain=-40"));
    speakers->Store(136, Text(L"EFX:Orvix-PEREQ Hearing Test=-10;-20;"));

    endpoint = library.OpenEndpoint();
    const Mode mode = FindMode(endpoint, Music().Key());
    // The band is taken over as -40, but the hearing test keeps the zeros of the configuration
    // although a saved one was there.
    EXPECT_EQ(std::tuple(ValueOf(mode, kBand5), TextOf(mode, kHearingTest)), std::tuple(-40, L"0;0;0;0;0;0;0;"));
}

TEST_F(UIStateTest, IsReplayedOnceWhenTheEndpointHasANewIdentity) {
    // Read before the table overwrites 114, so that the end of the test can show the endpoint's
    // own id has been put back.
    const StoredValue ownId = Stored(114);
    // Some entries are deliberately odd. The text without an equals sign is passed over without
    // stopping those after it, and the "x" given for the second band is read as 0.
    const std::pair<uint32_t, const wchar_t*> saved[] = {
        {111, L"ZIV4-Custom Audio"},
        // A part of the modes' speaker text is enough.
        {113, L"ZIV4-Headphone"},
        {114, L"{00000000-0000-0000-0000-0000000000AA}"},
        {120, L"EFX:Orvix-Treble Level=80"},
        {123, L"no separator"},
        {124, L"SFX:Orvix-Stereo Mode=Orvix-Wide"},
        {127, L"EFX:Orvix-GEQ Band2 Gain=x"},
        {130, L"EFX:Orvix-GEQ Band5 Gain=-40"},
        {136, L"EFX:Orvix-PEREQ Hearing Test=-10;-20;"},
        {138, L"ZIV4-OperatingMode-LastSetMode=ZIV4-Voice"},
    };
    for (const auto& [pid, text] : saved) {
        speakers->Store(pid, Text(text));
    }
    speakers->Store(103, 1U);

    endpoint = library.OpenEndpoint();
    const auto state = [&](const ModeText& mode) {
        auto values = ValuesOf(FindMode(endpoint, mode.Key()));
        return values[kBand2] + L'|' + values[kBand5] + L'|' + values[kTrebleLevel] + L'|' + values[kStereoMode] +
               L'|' + values[kHearingTest] + L'|' + values[kLastSetMode];
    };
    // The custom mode takes every usable entry. Music takes the equaliser and the hearing test but
    // keeps its treble, stereo and last set mode. Off keeps its bands at 30 and 0 but takes the
    // hearing test and the last set mode. The mode on speakers takes nothing, as the saved speaker
    // is not its own.
    EXPECT_EQ(state(custom), L"0|-40|80|Orvix-Wide|-10;-20;|ZIV4-Voice");
    EXPECT_EQ(state(music), L"0|-40|50|Orvix-Front|-10;-20;|ZIV4-Music");
    EXPECT_EQ(state(off), L"30|0|50|Orvix-Front|-10;-20;|ZIV4-Voice");
    EXPECT_EQ(state(Music()), L"30|0|50|Orvix-Front|0;0;0;0;0;0;0;|ZIV4-Music");
    EXPECT_EQ(NameOf(CurrentMode(endpoint)), custom.Key());
    EXPECT_EQ(Get(CurrentMode(endpoint), &IQOROperatingMode::get_AutoContentModeEnable), 1);
    // The stored 1 in 103 has switched the automatic mode on, which in turn chose the mode that
    // the configuration names for movies.
    EXPECT_EQ(Stored(205), Text(L"ZIV4-Music"));
    EXPECT_EQ(Stored(114), ownId);

    // The endpoint's own id is stored by now, so opening it again replays nothing: the 99 is
    // ignored and the band keeps the -40 of the first replay.
    speakers->Store(130, Text(L"EFX:Orvix-GEQ Band5 Gain=99"));
    EXPECT_EQ(ValueOf(CurrentMode(library.OpenEndpoint()), kBand5), -40);
}

}  // namespace
}  // namespace test
