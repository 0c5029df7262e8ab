#pragma once

#include "QOR_APO_Controller/QORCOMEndpointInfo.h"

/// Walks the operating modes that an endpoint's configuration had when the enumerator was made, in the file's order.
class CQORAPOOpModeEnumerator final : public ComObjectRoot<PlainCount, IQORAPOOpModeEnumerator> {
public:
    static ComPtr<CQORAPOOpModeEnumerator> CreateEnumerator(CQORCOMEndpointInfo& endpoint) {
        return MakeComObject<CQORAPOOpModeEnumerator>(endpoint);
    }
    explicit CQORAPOOpModeEnumerator(CQORCOMEndpointInfo& owner);

    STDMETHODIMP Next(IQOROperatingMode** mode) override;

private:
    ComPtr<CQORCOMEndpointInfo> endpoint;
    QORAPOConfigurationFile::OperatingModes modes;
    size_t cursor = 0;
};
