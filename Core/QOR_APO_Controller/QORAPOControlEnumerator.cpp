/*
 * Gives clients access to one of a mode's control lists, picked once at construction. Next walks
 * it with a cursor, while the lookup by name and both batch methods go through FindControl, which
 * applies the rule on non-public controls. Control objects are made in MakeControl, which gives
 * them the mode and the choice between listed and working values. A batch write runs between two
 * BulkApply calls on the mode.
 */
#include "QOR_APO_Controller/QORAPOControlEnumerator.h"

#include <cstddef>

#include "QOR_APO_Controller/ComResults.h"
#include "QOR_APO_Controller/QORAPOCOMControl.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/values/TextConversions.h"
#include "qor-orvix-util/QORDebugTrace.h"

// Clients lay out the batch array themselves, so its element size and the place of the variant are
// part of the interface.
static_assert(sizeof(MultiControlList) == 32 && offsetof(MultiControlList, var) == 8);

namespace {

// Returns a reference into the mode's record, not a copy. A type other than the two tested here
// gets the list of GetControls.
const QORVEKValueList& ListOf(const QORAPOOperatingMode& mode, QORAPOControlType type) {
    if (type == kQORAPO_Cont_Private) {
        return mode.GetNonPublicControls();
    }
    return type == kQORAPO_Cont_Default ? mode.GetLoadControls() : mode.GetControls();
}

/// The type that the caller gave the variant chooses the form; any other is passed over.
void ReadInto(VARIANT& variant, IQORAPOControl3& control) {
    LONG number = 0;
    if (variant.vt == VT_BSTR) {
        control.get_StrValue(&variant.bstrVal);
    } else if (variant.vt == VT_R4) {
        control.get_FloatValue(&variant.fltVal);
    } else if (variant.vt == VT_I4) {
        control.get_Value(&variant.lVal);
    } else if (variant.vt == VT_I8 && SUCCEEDED(control.get_Value(&number))) {
        // The control deals in LONG, so an eight-byte variant is filled from a local, and only
        // when the read succeeded.
        variant.llVal = number;
    }
}

HRESULT WriteFrom(const VARIANT& variant, IQORAPOControl3& control) {
    switch (variant.vt) {
        case VT_BSTR:
            return control.put_StrValue(variant.bstrVal);
        case VT_R4:
            return control.put_FloatValue(variant.fltVal);
        case VT_I4:
            return control.put_Value(variant.lVal);
        case VT_I8:
            return control.put_Value(static_cast<LONG>(variant.llVal));
        default:
            // A form that is not handled is skipped and does not fail the batch.
            return S_OK;
    }
}

}  // namespace

CQORAPOControlEnumerator::CQORAPOControlEnumerator(QORAPOControlType type, CQOROperatingMode& owner)
    : mode(&owner),
      showsDefaults(type == kQORAPO_Cont_Default),
      controls(ListOf(owner.Record(), type)),
      cursor(controls.begin()) {}

STDMETHODIMP CQORAPOControlEnumerator::Next(IQORAPOControl** control) {
    return GuardComGetter(control, [&] {
        if (cursor == controls.end()) {
            return S_FALSE;
        }
        *control = MakeControl(cursor->second).Detach();
        ++cursor;
        return S_OK;
    });
}

STDMETHODIMP CQORAPOControlEnumerator::GetControlFromName(BSTR name, IQORAPOControl** control) {
    return GuardComGetter(control, [&] {
        if (name == nullptr) {
            return E_POINTER;
        }
        *control = FindControl(name).Detach();
        return *control != nullptr ? S_OK : kResultNotFound;
    });
}

STDMETHODIMP CQORAPOControlEnumerator::put_MultiControls(MultiControlList* batch, int count) {
    if (batch == nullptr || count == 0) {
        return E_FAIL;
    }
    return GuardComCall([&] {
        HRESULT firstFailure = S_OK;
        mode->BulkApply(true, false);
        for (int i = 0; i < count; ++i) {
            // Guarded one by one, so that nothing can leave the mode in the middle of a batch.
            const HRESULT result = GuardComCall([&] {
                const ComPtr<IQORAPOControl3> control = FindControl(batch[i].controlname);
                // A name for which FindControl yields nothing counts as a success.
                return control ? WriteFrom(batch[i].var, *control.Get()) : S_OK;
            });
            // Keeps the earliest failure and goes on: results of S_OK, E_INVALIDARG and E_FAIL
            // give E_INVALIDARG, with all three entries tried.
            firstFailure = FAILED(firstFailure) ? firstFailure : result;
        }
        mode->BulkApply(false, true);
        return firstFailure;
    });
}

STDMETHODIMP CQORAPOControlEnumerator::GetMultiControls(int count, MultiControlList* batch) {
    if (batch == nullptr || count == 0) {
        return E_FAIL;
    }
    return GuardComCall([&] {
        for (int i = 0; i < count; ++i) {
            // An entry whose control is not found keeps its variant as it came, and the result is
            // S_OK all the same.
            if (const ComPtr<IQORAPOControl3> control = FindControl(batch[i].controlname)) {
                ReadInto(batch[i].var, *control.Get());
            }
        }
        return S_OK;
    });
}

ComPtr<IQORAPOControl3> CQORAPOControlEnumerator::FindControl(const wchar_t* name) const {
    static constexpr QORTraceSite kSite{__FILE__, __LINE__, "CQORAPOControlEnumerator::GetControlFromName"};
    std::string fullName;
    if (name == nullptr || !WideCStrToNarrow(name, fullName)) {
        return nullptr;
    }
    // Tested on the mode's record before this enumerator's own list, so the lookup follows the
    // rule whichever list was chosen. The tuning mode is asked for at each lookup, so a change
    // reaches enumerators already handed out.
    if (!mode->Endpoint().IsInTuningMode() && mode->Record().GetNonPublicControls().Find(fullName) != nullptr) {
        QORDebugTraceW(&kSite, kDebugTraceFlag, kDebugTraceLevel,
                       L"CQORAPOControlEnumerator::GetControlFromName:: Private control=%s \n", name);
        return nullptr;
    }
    const QORVEKValue* listed = controls.Find(fullName);
    return listed != nullptr ? MakeControl(*listed) : nullptr;
}

ComPtr<IQORAPOControl3> CQORAPOControlEnumerator::MakeControl(const QORVEKValue& listed) const {
    return CQORAPOCOMControl::CreateControl(*mode.Get(), listed, showsDefaults);
}
