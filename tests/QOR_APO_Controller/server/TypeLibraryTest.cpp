// The type library and the other resources, read back from the built DLL.

#include <gtest/gtest.h>

#include <set>

#include "support/client/InstalledLibrary.h"

namespace test {
namespace {

/// Spells out what the library says of a type, to be held against what clients were compiled with.
class TypeLibraryTest : public testing::Test {
protected:
    TypeLibraryTest() { Must(LoadTypeLibEx(installed.Path().c_str(), REGKIND_NONE, &library)); }

    static std::wstring NameIn(ITypeInfo& type, MEMBERID member = MEMBERID_NIL) {
        UniqueBstr name;
        Must(type.GetDocumentation(member, name.Put(), nullptr, nullptr, nullptr));
        return name.Get();
    }

    ComPtr<ITypeInfo> Find(const std::wstring& name) const {
        for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
            ComPtr<ITypeInfo> type;
            Must(library->GetTypeInfo(i, &type));
            if (NameIn(*type.Get()) == name) {
                return type;
            }
        }
        throw ComFailure(TYPE_E_ELEMENTNOTFOUND);
    }

    static TYPEATTR AttributesOf(ITypeInfo& type) {
        TYPEATTR* borrowed = nullptr;
        Must(type.GetTypeAttr(&borrowed));
        const TYPEATTR attributes = *borrowed;
        type.ReleaseTypeAttr(borrowed);
        return attributes;
    }

    /// An interface's base, or the interfaces of a class.
    static std::wstring Implemented(ITypeInfo& type) {
        std::wstring text;
        for (UINT i = 0; i < AttributesOf(type).cImplTypes; ++i) {
            HREFTYPE reference = 0;
            ComPtr<ITypeInfo> implemented;
            Must(type.GetRefTypeOfImplType(i, &reference));
            Must(type.GetRefTypeInfo(reference, &implemented));
            text += (i == 0 ? L"" : L" ") + NameIn(*implemented.Get());
        }
        return text;
    }

    /// The first slot's number, then each method with its count of parameters; slots must follow one another.
    static std::wstring Slots(ITypeInfo& type) {
        std::wstring text;
        size_t nextSlot = 0;
        for (UINT i = 0; i < AttributesOf(type).cFuncs; ++i) {
            FUNCDESC* method = nullptr;
            Must(type.GetFuncDesc(i, &method));
            const size_t slot = method->oVft / sizeof(void*);
            text += slot == nextSlot ? L" " : std::to_wstring(slot) + L": ";
            text += method->invkind == INVOKE_FUNC ? L"" : method->invkind == INVOKE_PROPERTYGET ? L"get_" : L"put_";
            text += NameIn(type, method->memid) + L"/" + std::to_wstring(method->cParams);
            nextSlot = slot + 1;
            type.ReleaseFuncDesc(method);
        }
        return text;
    }

    /// Each method with its doc string. A property's get and put share one member id, and so one doc string: only the
    /// first of them carries it here.
    static std::wstring DocStrings(ITypeInfo& type) {
        std::wstring text;
        std::set<MEMBERID> documented;
        for (UINT i = 0; i < AttributesOf(type).cFuncs; ++i) {
            FUNCDESC* method = nullptr;
            Must(type.GetFuncDesc(i, &method));
            text += method->invkind == INVOKE_FUNC ? L"" : method->invkind == INVOKE_PROPERTYGET ? L"get_" : L"put_";
            text += NameIn(type, method->memid);
            if (documented.insert(method->memid).second) {
                UniqueBstr documentation;
                Must(type.GetDocumentation(method->memid, nullptr, documentation.Put(), nullptr, nullptr));
                text += L"=" + std::wstring(documentation.Get() != nullptr ? documentation.Get() : L"");
            }
            text += L";";
            type.ReleaseFuncDesc(method);
        }
        return text;
    }

    /// The constants of an enumeration with their values, or the fields of a record with their offsets.
    static std::wstring Members(ITypeInfo& type) {
        std::wstring text;
        for (UINT i = 0; i < AttributesOf(type).cVars; ++i) {
            VARDESC* member = nullptr;
            Must(type.GetVarDesc(i, &member));
            text += (i == 0 ? L"" : L" ") + NameIn(type, member->memid) + L"=" +
                    std::to_wstring(member->varkind == VAR_CONST ? member->lpvarValue->lVal : member->oInst);
            type.ReleaseVarDesc(member);
        }
        return text;
    }

    InstalledLibrary installed;
    ComPtr<ITypeLib> library;
};

TEST_F(TypeLibraryTest, InterfacesKeepTheirSlots) {
    const std::wstring dspSlots =
        L"ProcessConfigFile/3 WriteControls/3 put_APOEnable/2 get_Property/3 put_Property/3 put_dspDeviceId/1";
    const struct {
        std::wstring name, base, slots;
        bool extensible = true;
    } interfaces[] = {
        {L"IQORAPOSystem", L"IUnknown", L"3: EnumerateQOREndpoints/1 InitializeSystem/1"},
        {L"IQOREndpointEnumerator", L"IUnknown", L"3: Next/1 Reset/0 GetEndpointFromDevice/2"},
        {L"IQOREndpointInfo", L"IUnknown",
         L"3: get_FriendlyName/1 get_ConfigFile/1 get_RegistryPath/1 GetOpModeEnumerator/1 SetDefault/0 put_OpMode/1 "
         L"get_OpMode/1 GetConfig/1 SetConfig/1 get_config_enum/1",
         false},
        {L"IQOREndpointInfo2", L"IQOREndpointInfo", L"13: get_EndpointProp/2 GetIntelInterface/1 GetAmdInterface/1",
         false},
        {L"IQOREndpointInfo3", L"IQOREndpointInfo2", L"16: get_HeadsetConnected/1", false},
        {L"IQOREndpointInfo4", L"IQOREndpointInfo3", L"17: GetDspOffloadPlatType/1 get_APOOnOff/1 put_APOOnOff/1"},
        {L"IQOREndpointInfo5", L"IQOREndpointInfo4", L"20: IsCAPXAPOInstalled/1 SetTuningMode/1"},
        {L"IQOREndpointInfo6", L"IQOREndpointInfo5", L"22: ReInstallUIState/0"},
        {L"IQORAPOOpModeEnumerator", L"IUnknown", L"3: Next/1"},
        {L"IQOROperatingMode", L"IUnknown",
         L"3: get_QORAPOControlEnumerator/2 get_Name/1 RestoreDefaults/0 get_APOEnable/1 put_APOEnable/1 "
         L"get_AutoContentModeEnable/1 put_AutoContentModeEnable/1 put_HpEQTuningSafeArray/3 put_HpEQTuning/3 "
         L"get_HpEqDbFilePath/1 get_DatabaseFileName/1 get_EFXChainExists/1 SetControls/2"},
        {L"IQORAPOControlEnumerator", L"IUnknown", L"3: Next/1"},
        {L"IQORAPOControlEnumerator2", L"IQORAPOControlEnumerator", L"4: GetControlFromName/2"},
        {L"IQORAPOControlEnumerator3", L"IQORAPOControlEnumerator2", L"5: put_MultiControls/2 GetMultiControls/2"},
        {L"IQORAPOControl", L"IUnknown",
         L"3: get_DisplayValue/1 get_Scale/1 get_MinValue/1 get_MaxValue/1 get_Value/1 put_Value/1"},
        {L"IQORAPOControl2", L"IQORAPOControl", L"9: get_StrValue/1 put_StrValue/1"},
        {L"IQORAPOControl3", L"IQORAPOControl2", L"11: get_FloatValue/1 put_FloatValue/1"},
        {L"IQORAPOConfigEnumerator", L"IUnknown", L"3: Next/1 get_ConfigProperty/2"},
        {L"IQORAPOConfigProperty", L"IUnknown", L"3: get_Key/1 get_Value/1"},
        {L"IQORAPOIntelDSP", L"IUnknown",
         L"3: GetAPIVersion/2 GetModuleInfo/2 GetQORDSPVersion/1 " + dspSlots +
             L" get_ApoVersion/1 GetIsstDspPlatType/1"},
        {L"IQORAPOAmdDSP", L"IUnknown", L"3: " + dspSlots + L" get_AmdDSPVersion/1"},
        {L"IUpdateRegistrySettings", L"IUnknown", L"3: Save/0 Load/0"},
    };
    for (const auto& expected : interfaces) {
        SCOPED_TRACE(testing::PrintToString(expected.name));
        const ComPtr<ITypeInfo> type = Find(expected.name);
        EXPECT_EQ(Implemented(*type.Get()), expected.base);
        EXPECT_EQ(Slots(*type.Get()), expected.slots);
        EXPECT_EQ(AttributesOf(*type.Get()).wTypeFlags, expected.extensible ? 0 : TYPEFLAG_FNONEXTENSIBLE);
    }
}

TEST_F(TypeLibraryTest, MethodsCarryTheirDocStrings) {
    const std::pair<const wchar_t*, const wchar_t*> interfaces[] = {
        {L"IQORAPOSystem",
         L"EnumerateQOREndpoints=Returns an interface that enumerates over all audio endpoints that have QOR APO "
         L"installed.;"
         L"InitializeSystem=Initializes all APOs in the system.;"},
        {L"IQOREndpointEnumerator",
         L"Next=Returns the next device that supports QOR technologies.;"
         L"Reset=Resets the enumerator to the beginning;"
         L"GetEndpointFromDevice=Gets an endpoint enumerator for a device ID.;"},
        {L"IQOREndpointInfo",
         L"get_FriendlyName=Gets the friendly name for the endpoint.;"
         L"get_ConfigFile=Gets the full path of the configuration file.;"
         L"get_RegistryPath=Gets the registry path for this endpoint.;"
         L"GetOpModeEnumerator=Gets an array of all operating mode.;"
         L"SetDefault=Sets the endpoint to its default mode.;"
         L"put_OpMode=Sets the current operating mode.;"
         L"get_OpMode;"
         L"GetConfig=Gets the current endpoint configuration.;"
         L"SetConfig=Sets the current endpoint configuration.;"
         L"get_config_enum=Gets an enumerator that allows access to all config properties for the endpoint.;"},
        {L"IQOREndpointInfo2",
         L"get_EndpointProp=Gets a property for the endpoint;"
         L"GetIntelInterface=Get the Intel driver Interface.;"
         L"GetAmdInterface=Get the AMD driver Interface.;"},
        {L"IQOREndpointInfo3", L"get_HeadsetConnected=Returns if a headset is connected to the jack.;"},
        {L"IQOREndpointInfo4",
         L"GetDspOffloadPlatType=Get DSPOffloadPlatType;"
         L"get_APOOnOff=Global enable/disable flag for the APO for this operating mode.;"
         L"put_APOOnOff;"},
        {L"IQOREndpointInfo5",
         L"IsCAPXAPOInstalled=Get CAPX APO Status;"
         L"SetTuningMode=Sets the endpoint to its Tuning Mode.;"},
        {L"IQOREndpointInfo6", L"ReInstallUIState=Re-install App UI state;"},
        {L"IQORAPOOpModeEnumerator", L"Next=Gets the next operating mode.;"},
        {L"IQOROperatingMode",
         L"get_QORAPOControlEnumerator=;"
         L"get_Name=Gets the name for this operating mode.;"
         L"RestoreDefaults=;"
         L"get_APOEnable=Global enable/disable flag for the APO for this operating mode.;"
         L"put_APOEnable;"
         L"get_AutoContentModeEnable=Global enable/disable flag for the Auto Content Mode for this operating mode.;"
         L"put_AutoContentModeEnable;"
         L"put_HpEQTuningSafeArray=Sets a HPEQ tuning byte array for the endpoint.;"
         L"put_HpEQTuning=Sets a HPEQ tuning BSTR data for the endpoint.;"
         L"get_HpEqDbFilePath=Gets the Db file path.;"
         L"get_DatabaseFileName=Gets the headphone offline database file name.;"
         L"get_EFXChainExists=Global enable/disable flag to know EFX chain present for selected mode;"
         L"SetControls=;"},
        {L"IQORAPOControlEnumerator", L"Next=Returns the next control for the operating mode.;"},
        {L"IQORAPOControlEnumerator2", L"GetControlFromName=Returns a control for a particular name.;"},
        {L"IQORAPOControlEnumerator3",
         L"put_MultiControls=Set multiple controls.;"
         L"GetMultiControls=Get multiple controls.;"},
        {L"IQORAPOControl",
         L"get_DisplayValue=Gets a reprensentation of the control that is suitable for display.;"
         L"get_Scale=Gets the scale of the control.;"
         L"get_MinValue=Gets the minimum value for this property.;"
         L"get_MaxValue=Gets the maximum value for this property.;"
         L"get_Value=Gets the current value for the property.;"
         L"put_Value;"},
        {L"IQORAPOControl2",
         L"get_StrValue=Gets the current string value for the property.;"
         L"put_StrValue;"},
        {L"IQORAPOControl3",
         L"get_FloatValue=Gets the current float value for the property.;"
         L"put_FloatValue;"},
        {L"IQORAPOConfigEnumerator",
         L"Next=Gets the next configuration property available.;"
         L"get_ConfigProperty=Gets the config property for the specified key.;"},
        {L"IQORAPOConfigProperty",
         L"get_Key=Gets the key for the config property;"
         L"get_Value=Gets the value of the config property.;"},
        {L"IQORAPOIntelDSP",
         L"GetAPIVersion=;"
         L"GetModuleInfo=;"
         L"GetQORDSPVersion=;"
         L"ProcessConfigFile=;"
         L"WriteControls=puts Operating mode control values;"
         L"put_APOEnable=;"
         L"get_Property=;"
         L"put_Property;"
         L"put_dspDeviceId=;"
         L"get_ApoVersion=;"
         L"GetIsstDspPlatType=;"},
        {L"IQORAPOAmdDSP",
         L"ProcessConfigFile=;"
         L"WriteControls=puts Operating mode control values;"
         L"put_APOEnable=;"
         L"get_Property=;"
         L"put_Property;"
         L"put_dspDeviceId=;"
         L"get_AmdDSPVersion=;"},
        {L"IUpdateRegistrySettings",
         L"Save=method to save registry settings;"
         L"Load=method to load registry settings;"},
    };
    for (const auto& [name, documented] : interfaces) {
        EXPECT_EQ(DocStrings(*Find(name).Get()), documented) << testing::PrintToString(name);
    }
}

TEST_F(TypeLibraryTest, EnumerationsAndTheRecordKeepTheirNumbers) {
    const std::pair<const wchar_t*, const wchar_t*> types[] = {
        {L"QORAPOControlType",
         L"kQORAPO_Cont_Public=0 kQORAPO_Cont_Private=1 kQORAPO_Cont_Default=2 kQORAPO_Cont_NumControls=3"},
        {L"QOR_VEK_SCALE",
         L"QOR_VEK_SCALE_NONE=0 QOR_VEK_SCALE_ENUM=1 QOR_VEK_SCALE_BY100=2 QOR_VEK_SCALE_DB=3 QOR_VEK_SCALE_CUSTOM=4 "
         L"QOR_VEK_SCALE_STRING=5 QOR_VEK_SCALE_COUNT=6"},
        {L"QORAPOSampleRate", L"SAMPLE_RATE_44100=44100 SAMPLE_RATE_48000=48000"},
        {L"APOMODES", L"kDEFAULT=0 kMEDIA=1 kMOVIE=2 kNOTIFICATION=3 kCOMMUNICATIONS=4 kRAW=5 kNONE=6"},
        {L"QORAPOEndpointConfig", L"kQORAPO_EPCfg_None=0 kQORAPO_EPCfg_DSP=1 kQORAPO_EPCfg_Count=2"},
        {L"QORAPOEndpointProperty", L"kQORAPO_EPProp_Type=0 kQORAPO_EPProp_Count=1"},
        {L"QORDSPOffloadPlatType", L"CML=0 TGLV1=1 AMD=2 ADL=3 MTL=4 APO=5"},
        {L"MultiControlList", L"controlname=0 var=8"},
    };
    for (const auto& [name, members] : types) {
        EXPECT_EQ(Members(*Find(name).Get()), members);
    }
    EXPECT_EQ(AttributesOf(*Find(L"MultiControlList").Get()).cbSizeInstance, 32U);
}

TEST_F(TypeLibraryTest, ClassesListTheirInterfaces) {
    const std::pair<const wchar_t*, const wchar_t*> classes[] = {
        {L"QORAPOSystem", L"IQORAPOSystem"},
        {L"QOREndpointEnumerator", L"IQOREndpointEnumerator"},
        {L"QORCOMEndpointInfo",
         L"IQOREndpointInfo IQOREndpointInfo2 IQOREndpointInfo3 IQOREndpointInfo4 IQOREndpointInfo5 IQOREndpointInfo6"},
        {L"QORAPOOpModeEnumerator", L"IQORAPOOpModeEnumerator"},
        {L"QOROperatingMode", L"IQOROperatingMode"},
        {L"QORAPOControlEnumerator", L"IQORAPOControlEnumerator IQORAPOControlEnumerator2 IQORAPOControlEnumerator3"},
        {L"QORAPOCOMControl", L"IQORAPOControl IQORAPOControl2 IQORAPOControl3"},
        {L"QORAPOConfigEnumerator", L"IQORAPOConfigEnumerator"},
        {L"QORAPOConfigProperty", L"IQORAPOConfigProperty"},
        {L"QORAPOIntelDSP", L"IQORAPOIntelDSP"},
        {L"QORAPOAMDDSP", L"IQORAPOAmdDSP"},
        {L"RegistrySettings", L"IUpdateRegistrySettings"},
    };
    for (const auto& [name, interfaces] : classes) {
        EXPECT_EQ(Implemented(*Find(name).Get()), interfaces);
        EXPECT_EQ(AttributesOf(*Find(name).Get()).wTypeFlags, TYPEFLAG_FCANCREATE);
    }
}

TEST_F(TypeLibraryTest, CarriesItsVersionAndTexts) {
    TLIBATTR* attributes = nullptr;
    Must(library->GetLibAttr(&attributes));
    EXPECT_EQ(attributes->guid, LIBID_QOR_APO_ControllerLib);
    EXPECT_EQ(std::tuple(attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid, attributes->syskind),
              std::tuple(1, 4, 0x409U, SYS_WIN64));
    library->ReleaseTLibAttr(attributes);

    MEMBERID reset = 0;
    UniqueBstr documentation;
    wchar_t method[] = L"Reset";
    wchar_t* names[] = {method};
    Must(Find(L"IQOREndpointEnumerator")->GetIDsOfNames(names, 1, &reset));
    Must(Find(L"IQOREndpointEnumerator")->GetDocumentation(reset, nullptr, documentation.Put(), nullptr, nullptr));
    EXPECT_STREQ(documentation.Get(), L"Resets the enumerator to the beginning");

    const HMODULE module = GetModuleHandleW(installed.Path().c_str());
    wchar_t projectName[32] = {};
    LoadStringW(module, 100, projectName, std::size(projectName));
    EXPECT_STREQ(projectName, L"QOR_APO_Controller");
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION), nullptr);
}

}  // namespace
}  // namespace test
