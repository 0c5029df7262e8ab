// The road of a changed value: into the saved settings, the tunings and the sound.

#include "QOR_APO_Controller/OffloadTest.h"
#include "qor-orvix-util/QORTech_Orvix.h"
#include "support/machine/PrivateEvent.h"
#include "support/signals.h"

namespace test {
namespace {

using ApplyTest = ControllerTest;

/// The gain at one frequency of an engine that has loaded a tuning, as an APO does.
double GainDb(const StoredValue& tuning, uint32_t rate, double hz) {
    constexpr uint32_t kFrames = 16 * 1024;
    constexpr double kAmplitude = 0.01;  // Far below the limiters.
    QORTech_Orvix apo("EFX", QORTech_Orvix::kName);
    EXPECT_TRUE(apo.SetFormat(2, rate) && apo.ImportTuning(std::get<Bytes>(tuning)));
    Signal left = Sine(hz, rate, kFrames, kAmplitude);
    Signal right = left;
    QORChannelBuffer second{right.data(), 1, nullptr};
    QORChannelBuffer first{left.data(), 0, &second};
    EXPECT_TRUE(apo.Process(&first, &first, kFrames));
    return ToDb(AmplitudeAt(SecondHalf(left), hz, rate) / kAmplitude);
}

TEST_F(ApplyTest, AStoredTuningSoundsAsTheControlSays) {
    constexpr double kBand5Hz = 1000.0;
    constexpr double kBand8Hz = 8000.0;
    const Mode mode = Select(Install(), Music().Key());
    const auto before = speakers->StoredValues();
    Must(FindControl(mode, kBand5)->put_FloatValue(9.0F));

    for (const auto& [pid, rate] : {std::pair(501U, 44100U), std::pair(502U, 48000U)}) {
        EXPECT_NEAR(GainDb(Stored(pid), rate, kBand5Hz) - GainDb(before.at(pid), rate, kBand5Hz), 9.0, 0.5);
        EXPECT_NEAR(GainDb(Stored(pid), rate, kBand8Hz) - GainDb(before.at(pid), rate, kBand8Hz), 0.0, 0.5);
    }
}

TEST_F(ApplyTest, AValueGoesToTheChainThatItsNameNamesOrToAll) {
    const wchar_t* everywhere = L"Orvix-Bypass Gain";
    const Mode mode = Select(Install({Music().With({{everywhere, L"0"}})}), Music().Key());
    Must(SetValue(mode, kLoudness, -23));
    Must(SetValue(mode, kStereoMode, 2));
    Must(SetValue(mode, everywhere, -1));

    for (const uint32_t pid : {301, 302, 401, 402, 501, 502}) {
        const OrvixChainSettings settings = Blob(pid).tuning.settings;
        EXPECT_EQ(settings.lc.loudness == -23, pid / 100 == 4) << pid;
        EXPECT_EQ(settings.ambi.stereoMode == 2, pid / 100 == 3) << pid;
        EXPECT_EQ(settings.bypassGain, -1) << pid;
    }
}

TEST_F(ApplyTest, TextsThatLookLikeNumbersArriveAsText) {
    const Mode mode = Select(Install(), Music().Key());
    Must(SetText(mode, kSpeakerSize, L"Orvix-100Hz"));
    Must(SetText(mode, kHearingTest, L"-100;-200;"));
    for (int pass = 0; pass < 2; ++pass) {
        const OrvixChainSettings settings = Blob(502).tuning.settings;
        EXPECT_EQ(settings.sublm.speakerSize, 3U);
        EXPECT_EQ(std::tuple(settings.pereq.hearingTest[0], settings.pereq.hearingTest[1]), std::tuple(-100, -200));
        Select(library.OpenEndpoint(), Music().Key());
    }
}

TEST_F(ApplyTest, AModeThatIsNotCurrentIsOnlySaved) {
    const Endpoint endpoint = Install();
    Select(endpoint, Music().Key());
    const auto before = speakers->StoredValues();
    const Mode movie = FindMode(endpoint, Movie().Key());

    EXPECT_EQ(SetValue(movie, kBand5, 60), S_OK);
    EXPECT_EQ(ValueOf(FindMode(library.OpenEndpoint(), Movie().Key()), kBand5), 60);
    EXPECT_EQ(movie->RestoreDefaults(), S_OK);
    EXPECT_EQ(ValueOf(FindMode(library.OpenEndpoint(), Movie().Key()), kBand5), 0);
    EXPECT_EQ(speakers->StoredValues(), before);
}

TEST_F(ApplyTest, AModeCountsAsCurrentWhenItsKeyHoldsTheCurrentOneOrThereIsNone) {
    const ModeText longer = Music().Named(Music().mode, kSpeakers + std::wstring(L" 2"));
    const Endpoint endpoint = Install({Music(), Movie(), longer});
    Must(SetValue(FindMode(endpoint, Movie().Key()), kBand5, 30));
    EXPECT_EQ(Band(502, 5), kPlus3Db);

    Select(endpoint, Music().Key());
    Must(SetValue(FindMode(endpoint, longer.Key()), kBand5, 60));
    EXPECT_EQ(Band(502, 5), kPlus6Db);
}

TEST_F(ApplyTest, ObjectsForOneModeDoNotUndoEachOther) {
    const Mode older = Select(Install(), Music().Key());
    const Control olderBand2 = FindControl(older, kBand2);
    const Control olderName = FindControl(older, kHeadphoneName);
    const Mode newer = CurrentMode(library.OpenEndpoint());

    Must(SetValue(newer, kBand5, 60));
    EXPECT_EQ(ValueOf(older, kBand5), 60) << "A new list of controls reads what was stored.";
    Must(olderBand2->put_Value(-60));
    EXPECT_EQ(std::tuple(Band(502, 2), Band(502, 5)), std::tuple(kMinus6Db, kPlus6Db));

    Must(SetValue(newer, kBand5, 30));
    Must(older->SetControls(kNONE, 0));
    EXPECT_EQ(std::tuple(Band(502, 2), Band(502, 5)), std::tuple(kMinus6Db, kPlus3Db));

    Must(SetText(newer, kHeadphoneName, L"Mine"));
    EXPECT_EQ(olderName->put_StrValue(nullptr), S_OK);
    EXPECT_EQ(TextOf(newer, kHeadphoneName), L"Mine");
}

TEST_F(ApplyTest, SetControlsStoresUnderTheIdsOfItsSignalProcessingMode) {
    const Endpoint endpoint = Install({Music(), Movie()}, {}, {.apoStores = true});
    const Mode movie = FindMode(endpoint, Movie().Key());
    const struct {
        APOMODES signalMode;
        uint32_t blob44k, name;
    } cases[] = {{kDEFAULT, 507, 201},        {kMEDIA, 509, 204}, {kMOVIE, 511, 205}, {kNOTIFICATION, 501, 0},
                 {kCOMMUNICATIONS, 513, 202}, {kRAW, 501, 202},   {kNONE, 501, 0}};
    for (const auto& [signalMode, blob44k, name] : cases) {
        Select(endpoint, Music().Key());
        for (const uint32_t pid : {201, 202, 204, 205}) {
            speakers->Store(pid, std::wstring(L"-"));
        }
        ASSERT_EQ(movie->SetControls(signalMode, 1), S_OK);
        EXPECT_EQ(std::tuple(Band(blob44k, 2), Band(blob44k + 1, 2)), std::tuple(kMinus6Db, kMinus6Db)) << signalMode;
        EXPECT_EQ(Band(502, 2), blob44k == 501 ? kMinus6Db : kPlus3Db) << signalMode;
        for (const uint32_t pid : {201, 202, 204, 205}) {
            EXPECT_EQ(std::get<std::wstring>(Stored(pid)), pid == name ? L"ZIV4-Movie" : L"-") << signalMode;
        }
    }
}

TEST_F(ApplyTest, SetControlsMarksTheChainsThatAModeLacksAndNamesTheCurrentMode) {
    ModeText effectOnly = Music().Named(L"ZIV4-Voice", kHeadphones);
    effectOnly.slots = {L"EFX"};
    const Endpoint endpoint = Install({Music(), Movie(), effectOnly}, {}, {.apoStores = true});
    Select(endpoint, Music().Key());
    const Mode voice = FindMode(endpoint, effectOnly.Key());
    // Any value but 0 takes the automatic road.
    for (const LONG automatic : {2, FALSE}) {
        SCOPED_TRACE(automatic);
        for (const uint32_t pid : {304, 404, 504}) {
            speakers->Store(pid, 7U);
        }
        for (const uint32_t pid : {111, 113}) {
            speakers->Store(pid, std::wstring(L"-"));
        }
        ASSERT_EQ(voice->SetControls(kMEDIA, automatic), S_OK);
        EXPECT_EQ(std::tuple(Stored(304), Stored(404), Stored(504)),
                  std::tuple(StoredValue(1U), StoredValue(1U), StoredValue(0U)));
        // Only the chain that the mode has stores a tuning for media.
        EXPECT_EQ(std::tuple(Stored(309), Stored(410)), std::tuple(StoredValue(), StoredValue()));
        EXPECT_EQ(std::tuple(Band(509, 2), Band(510, 2)), std::tuple(kPlus3Db, kPlus3Db));
        // The names are those of the mode that is heard, which the automatic road leaves alone.
        EXPECT_EQ(std::tuple(Stored(111), Stored(113)),
                  automatic
                      ? std::tuple(StoredValue(std::wstring(L"-")), StoredValue(std::wstring(L"-")))
                      : std::tuple(StoredValue(std::wstring(L"ZIV4-Music")), StoredValue(std::wstring(kSpeakers))));
    }
}

TEST_F(ApplyTest, RestoringTheCustomOrTheOffModeResetsItsSavedStateForTheStoredSpeaker) {
    const ModeText custom = Music().Named(L"ZIV4-Custom Audio", kHeadphones);
    const ModeText off = Music().Named(L"ZIV4-Off", kHeadphones).With({{kLastSetMode, L"ZIV4-Movie"}});
    const Endpoint endpoint = Install({Music(), custom, off}, {}, {.apoStores = true});
    Select(endpoint, Music().Key());
    const StoredValue untouched = std::wstring(L"untouched");
    const StoredValue treble = std::wstring(L"EFX:Orvix-Treble Level=50");
    const StoredValue lastSetMode = std::wstring(L"ZIV4-OperatingMode-LastSetMode=ZIV4-Movie");
    const struct {
        const ModeText& mode;
        const wchar_t* speaker;
        StoredValue trebleAfter, lastSetModeAfter;
    } cases[] = {
        {custom, kHeadphones, treble, StoredValue(std::wstring(L"ZIV4-OperatingMode-LastSetMode=ZIV4-Music"))},
        {custom, kSpeakers, untouched, untouched},
        {custom, L"", untouched, untouched},
        {off, kHeadphones, untouched, lastSetMode},
        {off, kSpeakers, untouched, untouched},
    };
    for (const auto& [mode, speaker, trebleAfter, lastSetModeAfter] : cases) {
        SCOPED_TRACE(testing::PrintToString(mode.mode + L' ' + speaker));
        speakers->Store(113, std::wstring(speaker));
        speakers->Store(120, untouched);
        speakers->Store(138, untouched);
        Must(FindMode(endpoint, mode.Key())->RestoreDefaults());
        EXPECT_EQ(std::tuple(Stored(120), Stored(138)), std::tuple(trebleAfter, lastSetModeAfter));
    }
}

TEST_F(ApplyTest, ThePersonalEqIsRecordedInEveryModeAndAListValueByItsName) {
    const Mode mode = Select(Install({Music(), Movie()}, {}, {.apoStores = true}), Movie().Key());
    Must(SetText(mode, L"EFX:Orvix-PEREQ MODE", L"Orvix-HearingLossEQ"));
    EXPECT_EQ(Stored(135), StoredValue(std::wstring(L"EFX:Orvix-PEREQ MODE=Orvix-HearingLossEQ")));
}

TEST_F(ApplyTest, InTuningModeACoefficientFileSignalsTheAudioService) {
    const UniqueHandle event = CreatePrivateEvent(L"Global\\TuneBlobControlChangeEvent");
    const Endpoint endpoint =
        Install({Music().With({{L"EFX:Orvix-AEQ Blob", L"aeq.bin"}, {L"EFX:Orvix-CTC Blob", L"ctc.bin"}})});
    const auto signals = [&](const wchar_t* control) {
        Must(SetText(CurrentMode(endpoint), control, L"other.bin"));
        return WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0;
    };
    EXPECT_FALSE(signals(L"EFX:Orvix-GPEQ Blob 48k"));
    Must(endpoint->SetTuningMode(1));
    for (const wchar_t* file : {L"EFX:Orvix-AEQ Blob", L"EFX:Orvix-GPEQ Blob 48k", L"EFX:Orvix-CTC Blob"}) {
        EXPECT_TRUE(signals(file)) << testing::PrintToString(file);
    }
    EXPECT_FALSE(signals(L"EFX:Orvix-HPEQ Blob 48k"));
}

TEST_F(OffloadTest, AHeadphoneNameReachesTheDspAlsoFromAModeThatIsNotCurrent) {
    const Endpoint endpoint = InstallOn(kIntelAdl);
    machine.registry.Set(L"SOFTWARE\\QOR\\APO", L"qor_orvix_48k", RawValue::Binary(Bytes(sizeof(OrvixTuningBlob))));
    dsp->TakeOrder();
    Must(SetText(FindMode(endpoint, Movie().Key()), kHeadphoneName, L"770 Studio"));
    EXPECT_NE(dsp->TakeOrder().find("w2"), std::string::npos) << "The headphone block is not written.";
}

}  // namespace
}  // namespace test
