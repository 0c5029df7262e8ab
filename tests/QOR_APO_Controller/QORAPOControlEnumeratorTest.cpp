/*
 * Checks how a mode's controls are listed, looked up by name, and written or read in batches.
 * Changes go through an enumerator or a control and are then compared with the values of newly
 * opened objects and with the tunings stored for the APOs. This separates a value that is only
 * saved from one that is also applied. The batch test builds on its own earlier steps, and removes
 * the settings key last because every save after that fails.
 */
#include "QOR_APO_Controller/ControllerTest.h"

namespace test {
namespace {

using ControlEnumeratorTest = ControllerTest;

/// The array of a batch call, which owns its names and texts.
class Batch {
public:
    // Clearing each VARIANT also frees a text that a read has put there, not just those the test
    // allocated.
    ~Batch() {
        for (MultiControlList& entry : entries) {
            SysFreeString(entry.controlname);
            VariantClear(&entry.var);
        }
    }

    // The reference is good only until the next Add, which may move the entries, so set the value
    // in the same statement.
    VARIANT& Add(const wchar_t* name, VARTYPE type) {
        VARIANT& value = entries.emplace_back(MultiControlList{SysAllocString(name), {}}).var;
        value.vt = type;
        return value;
    }
    HRESULT Put(const Controls& controls) { return controls->put_MultiControls(entries.data(), Size()); }
    HRESULT Read(const Controls& controls) { return controls->GetMultiControls(Size(), entries.data()); }
    const VARIANT& operator[](size_t index) const { return entries[index].var; }

private:
    int Size() const { return static_cast<int>(entries.size()); }

    std::vector<MultiControlList> entries;
};

TEST_F(ControlEnumeratorTest, WalksTheChosenListInTheOrderOfTheFile) {
    const Mode mode = CurrentMode(Install());
    // These two come ahead of the mode's own controls in the list.
    std::vector<std::wstring> expected = {L"ZIV4-Operating Mode", L"ZIV4-Speaker Type"};
    for (const ControlText& control : Music().controls) {
        expected.push_back(control.name);
    }
    const Controls controls = ControlsOf(mode);
    std::vector<std::wstring> names;
    while (const auto control = Get(controls, &IQORAPOControlEnumerator::Next)) {
        names.push_back(Get(control, &IQORAPOControl::get_DisplayValue));
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ValuesOf(mode, kQORAPO_Cont_Private), (std::map<std::wstring, std::wstring>{{kBoost, L"60"}}));
    // The bad list kind decides the answer, although the out pointer is null as well.
    EXPECT_EQ(mode->get_QORAPOControlEnumerator(kQORAPO_Cont_NumControls, nullptr), E_INVALIDARG);
}

TEST_F(ControlEnumeratorTest, ListingTheDefaultsLeavesTheWorkingValues) {
    const Mode mode = Select(Install(), Music().Key());
    const Control band = FindControl(mode, kBand2);
    Must(band->put_Value(60));

    EXPECT_EQ(ValuesOf(mode, kQORAPO_Cont_Default)[kBand2], L"30");
    EXPECT_EQ(Get(band, &IQORAPOControl::get_Value), 60);
    // Had listing the defaults replaced the working 60, this call could bring +3 dB into the
    // tuning; 60 is +6 dB.
    Must(mode->SetControls(kNONE, 0));
    EXPECT_EQ(Band(502, 2), kPlus6Db);

    EXPECT_EQ(mode->RestoreDefaults(), S_OK);
    EXPECT_EQ(Get(band, &IQORAPOControl::get_Value), 30);
    EXPECT_EQ(Band(502, 2), kPlus3Db);
}

TEST_F(ControlEnumeratorTest, FindsExactNamesAndNonPublicOnesOnlyInTuningMode) {
    const Endpoint endpoint = Install();
    const Controls controls = ControlsOf(CurrentMode(endpoint));
    ComPtr<IQORAPOControl> control;
    EXPECT_EQ(controls->GetControlFromName(nullptr, &control), E_POINTER);
    EXPECT_EQ(controls->GetControlFromName(Bstr(L"efx:Orvix-GEQ Enable").Get(), &control), kNotFound);
    EXPECT_EQ(controls->GetControlFromName(Bstr(kBoost).Get(), &control), kNotFound);
    // The enumerator obtained before this call must find the control too, so the lookup cannot
    // rely on the tuning mode at its creation.
    Must(endpoint->SetTuningMode(1));
    EXPECT_EQ(controls->GetControlFromName(Bstr(kBoost).Get(), &control), S_OK);
}

TEST_F(ControlEnumeratorTest, ABatchIsSavedOneByOneAndAppliedOnce) {
    Select(Install({Music(), Movie()}, {}, {.apoStores = true}), Music().Key());
    const Controls controls = ControlsOf(CurrentMode(library.OpenEndpoint()));
    Batch changes;
    changes.Add(kBand5, VT_R4).fltVal = 6.0F;
    changes.Add(L"EFX:Unknown", VT_I4).lVal = 1;
    changes.Add(kBoost, VT_I4).lVal = 1;
    changes.Add(kLoudness, VT_I8).llVal = -23;
    changes.Add(kTrebleLevel, VT_I4).lVal = 70000;
    changes.Add(kStereoMode, VT_BSTR).bstrVal = SysAllocString(L"Orvix-Wide");
    // The unknown name, the non-public control and this empty value are passed over without
    // failing the batch. The 70000 is kept as it is, far above the maximum of 100.
    changes.Add(kBand2, VT_EMPTY);

    machine.faults.Reset();
    EXPECT_EQ(changes.Put(controls), S_OK);
    // Six blobs, and the UI state: the equaliser's switch and bands, and the two controls of the personal EQ.
    EXPECT_EQ(machine.faults.Calls("IPropertyStore::SetValue"), 6U + 11U + 2U);
    EXPECT_EQ(std::tuple(Band(501, 2), Band(501, 5)), std::tuple(kPlus3Db, kPlus6Db));
    EXPECT_EQ(Blob(402).tuning.settings.lc.loudness, -23);
    EXPECT_EQ(ValuesOf(CurrentMode(library.OpenEndpoint()))[kBoost], L"60");

    Batch values;
    values.Add(kBand5, VT_R4);
    // The caller's type selects the field that is filled. Zeroing all 64 bits first shows that -23
    // arrives with its sign extended.
    values.Add(kLoudness, VT_I8).llVal = 0;
    values.Add(kTrebleLevel, VT_I4);
    values.Add(kStereoMode, VT_BSTR);
    values.Add(L"EFX:Unknown", VT_I4).lVal = 77;
    EXPECT_EQ(values.Read(controls), S_OK);
    EXPECT_EQ(
        std::tuple(values[0].fltVal, values[1].llVal, values[2].lVal, std::wstring(values[3].bstrVal), values[4].lVal),
        std::tuple(6.0F, -23, 70000, L"Orvix-Wide", 77));

    // On a mode that is not current it is only saved.
    const Mode movie = FindMode(library.OpenEndpoint(), Movie().Key());
    EXPECT_EQ(changes.Put(ControlsOf(movie)), S_OK);
    // Band 2 would be at -6 dB under 501 if the batch had applied the movie mode.
    EXPECT_EQ(std::tuple(ValueOf(movie, kBand5), Band(501, 2)), std::tuple(60, kPlus3Db));

    // A count of zero is refused, whereas a negative one with a valid array succeeds and does
    // nothing.
    EXPECT_EQ(Batch().Put(controls), E_FAIL);
    EXPECT_EQ(Batch().Read(controls), E_FAIL);
    MultiControlList none{};
    EXPECT_EQ(controls->put_MultiControls(&none, -1), S_OK);
    EXPECT_EQ(controls->GetMultiControls(-1, &none), S_OK);
    RemoveSettingsKey();
    EXPECT_EQ(changes.Put(controls), E_FAIL);
    // Of several failures, the first is the one answered.
    changes.Add(kStereoMode, VT_BSTR).bstrVal = SysAllocString(L"\u4E2D");
    // Set singly, such a text gives E_INVALIDARG, but band 5 comes earlier in the batch and has
    // already failed to save.
    EXPECT_EQ(changes.Put(controls), E_FAIL);
}

}  // namespace
}  // namespace test
