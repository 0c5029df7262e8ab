#include "QOR_APO_Controller/QORAPOCOMControl.h"
#include "QOR_APO_Controller/QORAPOConfigEnumerator.h"
#include "QOR_APO_Controller/QORAPOConfigProperty.h"
#include "QOR_APO_Controller/QORAPOSystem.h"
#include "QOR_APO_Controller/dsp/intel/QORAPOIntelDSP.h"
#include "QOR_APO_Controller/server/ObjectMap.h"
#include "resource.h"

std::span<const ObjectMapEntry> ObjectMap() {
    static constexpr ObjectMapEntry kEntries[] = {
        {CLSID_QORCOMEndpointInfo, IDR_ENDPOINT_INFO, nullptr},
        {CLSID_QORAPOIntelDSP, IDR_INTEL_DSP, CreateObject<CQORAPOIntelDSP>},
        {CLSID_QOROperatingMode, IDR_OPERATING_MODE, nullptr},
        {CLSID_QORAPOSystem, IDR_SYSTEM, CreateObject<CQORAPOSystem>},
        {CLSID_QORAPOCOMControl, IDR_CONTROL, CreateObject<CQORAPOCOMControl>},
        {CLSID_QORAPOConfigProperty, IDR_CONFIG_PROPERTY, CreateObject<CQORAPOConfigProperty>},
        {CLSID_QORAPOConfigEnumerator, IDR_CONFIG_ENUMERATOR, CreateObject<CQORAPOConfigEnumerator>},
        {CLSID_QORAPOControlEnumerator, IDR_CONTROL_ENUMERATOR, nullptr},
        {CLSID_QORAPOOpModeEnumerator, IDR_OP_MODE_ENUMERATOR, nullptr},
    };
    return kEntries;
}
