#pragma once

#include "QOR_APO_Controller/QOROperatingMode.h"

/// One list of a mode's controls: walks it in the order of the configuration file, finds a control by name, and reads
/// or writes many at once.
class CQORAPOControlEnumerator final
    : public ComObjectRoot<PlainCount, IQORAPOControlEnumerator3, IQORAPOControlEnumerator, IQORAPOControlEnumerator2,
                           IQORAPOControlEnumerator3> {
public:
    /// `type` names one of the three lists.
    static ComPtr<CQORAPOControlEnumerator> CreateEnumerator(QORAPOControlType type, CQOROperatingMode& mode) {
        return MakeComObject<CQORAPOControlEnumerator>(type, mode);
    }
    CQORAPOControlEnumerator(QORAPOControlType type, CQOROperatingMode& owner);

    STDMETHODIMP Next(IQORAPOControl** control) override;
    STDMETHODIMP GetControlFromName(BSTR name, IQORAPOControl** control) override;
    STDMETHODIMP put_MultiControls(MultiControlList* batch, int count) override;
    STDMETHODIMP GetMultiControls(int count, MultiControlList* batch) override;

private:
    /// Null for a name that is not in the list, and outside tuning mode for a non-public control.
    ComPtr<IQORAPOControl3> FindControl(const wchar_t* name) const;
    ComPtr<IQORAPOControl3> MakeControl(const QORVEKValue& listed) const;

    ComPtr<CQOROperatingMode> mode;
    bool showsDefaults;
    const QORVEKValueList& controls;  ///< In the mode's record, which never changes and lives as long as `mode`.
    QORVEKValueList::const_iterator cursor;
};
