#pragma once

#include <QOR_APO_Controller.h>

#include <memory>
#include <string>

#include "QOR_APO_Controller/server/ComObject.h"
#include "common/catalogue/QORAPOProcessInfo.h"

/// The root object, which an application creates. Every object below it holds it, and with it the control catalogue.
/// Any thread may use it, but only one at a time.
class CQORAPOSystem final : public ComObjectRoot<PlainCount, IQORAPOSystem> {
public:
    STDMETHODIMP EnumerateQOREndpoints(IQOREndpointEnumerator** enumerator) override;
    STDMETHODIMP InitializeSystem(BSTR apoPath) override;

    /// Only after InitializeSystem.
    const QORAPOProcessInfo& Catalogue() const { return *processInfo; }

private:
    std::unique_ptr<QORAPOProcessInfo> processInfo;
    std::wstring apoFolder;  ///< Ends in a backslash; empty until the system is initialised.
};
