// What the DLL imports and exports, and its class factories.

#include <gtest/gtest.h>

#include <regex>

#include "support/client/InstalledLibrary.h"

namespace test {
namespace {

std::vector<std::string> ImportsOf(HMODULE module) {
    const auto* base = reinterpret_cast<const char*>(module);
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
        base + headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    std::vector<std::string> names;
    for (; import->Name != 0; ++import) {
        names.emplace_back(base + import->Name);
    }
    return names;
}

TEST(Exports, OnlySystemLibrariesAreImported) {
    const InstalledLibrary library;
    const std::regex system(
        "(advapi32|kernel32|msvcrt|ntdll|ole32|oleaut32|propsys|shlwapi|user32|api-ms-win-core-.*)\\.dll",
        std::regex::icase);
    const std::vector<std::string> imports = ImportsOf(GetModuleHandleW(library.Path().c_str()));
    ASSERT_FALSE(imports.empty());
    for (const std::string& name : imports) {
        EXPECT_TRUE(std::regex_match(name, system)) << name;
    }
}

TEST(Exports, TheVectorMathTableIsFilledAndNumberedAlphabetically) {
    const InstalledLibrary library;
    const std::string names[] = {"Add32f",
                                 "AddInPlace32f",
                                 "Convert16sqTo32f",
                                 "Convert32fTo16sq",
                                 "Copy32f",
                                 "Copy32fc",
                                 "DeInterleave32f",
                                 "Interleave32f",
                                 "Mul32fc",
                                 "MulAccumFdCoeffs",
                                 "MulAccumFdCoeffsModified",
                                 "MulAccumFdCoeffsModified_BitReverse",
                                 "MulAddInPlace32f",
                                 "MulAddScalarInPlace32f",
                                 "MulScalar32f",
                                 "MulScalarInPlace32f",
                                 "Sub32f",
                                 "SubInPlace32f",
                                 "Zero32f",
                                 "Zero8u"};
    WORD ordinal = 0;
    for (const std::string& name : names) {
        void** variable = library.Export<void*>(("QorAmbiMath" + name).c_str());
        ASSERT_NE(variable, nullptr) << name;
        EXPECT_NE(*variable, nullptr) << name;
        EXPECT_EQ(variable, library.Export<void*>(MAKEINTRESOURCEA(++ordinal))) << name;
    }

    using Add = int (*)(const float*, const float*, float*, size_t);
    alignas(32) const float a[] = {1.0F, 2.0F, 3.0F};
    alignas(32) float sum[3] = {};
    EXPECT_EQ((*library.Export<Add>("QorAmbiMathAdd32f"))(a, a, sum, 3), 0);
    EXPECT_EQ(sum[2], 6.0F);
}

TEST(ClassFactory, ExistsOnceForEachCreatableClassAndLocksTheModuleWhileHeld) {
    const InstalledLibrary library;
    for (const CLSID& classId : {CLSID_QORAPOSystem, CLSID_QORAPOIntelDSP, CLSID_QORAPOCOMControl,
                                 CLSID_QORAPOConfigEnumerator, CLSID_QORAPOConfigProperty}) {
        ComPtr<IClassFactory> first;
        ComPtr<IClassFactory> second;
        ComPtr<IUnknown> object;
        ASSERT_EQ(library.GetFactory(classId, first), S_OK);
        ASSERT_EQ(library.GetFactory(classId, second), S_OK);
        EXPECT_EQ(first.Get(), second.Get());
        EXPECT_EQ(library.CanUnloadNow(), S_FALSE);

        ComPtr<IDispatch> unknownInterface;
        EXPECT_EQ(first->CreateInstance(nullptr, IID_PPV_ARGS(&unknownInterface)), E_NOINTERFACE);
        EXPECT_EQ(first->CreateInstance(nullptr, IID_PPV_ARGS(&object)), S_OK);
        first = second = nullptr;
        EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
        object = nullptr;
        EXPECT_EQ(library.CanUnloadNow(), S_OK);
    }

    ComPtr<IClassFactory> factory;
    for (const CLSID& classId :
         {CLSID_QOROperatingMode, CLSID_QORCOMEndpointInfo, CLSID_QORAPOControlEnumerator, CLSID_QORAPOOpModeEnumerator,
          CLSID_QOREndpointEnumerator, CLSID_QORAPOAMDDSP, CLSID_RegistrySettings}) {
        EXPECT_EQ(library.GetFactory(classId, factory), CLASS_E_CLASSNOTAVAILABLE);
    }
    EXPECT_EQ(
        library.Export<decltype(DllGetClassObject)>("DllGetClassObject")(CLSID_QORAPOSystem, IID_IUnknown, nullptr),
        E_POINTER);

    for (const BOOL lock : {TRUE, FALSE}) {
        Must(library.GetFactory(CLSID_QORAPOSystem, factory));
        Must(factory->LockServer(lock));
        factory = nullptr;
        EXPECT_EQ(library.CanUnloadNow(), lock ? S_FALSE : S_OK);
    }
}

struct OuterObject final : IUnknown {
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown) {
            return inner->QueryInterface(iid, object);
        }
        AddRef();
        *object = this;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    ComPtr<IUnknown> inner;
    ULONG references = 0;
};

TEST(ClassFactory, AnAggregatedObjectTakesOnTheOuterIdentity) {
    const InstalledLibrary library;
    OuterObject outer;
    ComPtr<IClassFactory> factory;
    ComPtr<IQORAPOSystem> system;
    Must(library.GetFactory(CLSID_QORAPOSystem, factory));
    EXPECT_EQ(factory->CreateInstance(&outer, IID_PPV_ARGS(&system)), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(&outer, IID_PPV_ARGS(&outer.inner)), S_OK);
    EXPECT_EQ(outer.references, 0U);

    Must(outer.QueryInterface(IID_PPV_ARGS(&system)));
    EXPECT_EQ(outer.references, 1U);
    EXPECT_EQ(As<IUnknown>(system).Get(), &outer);
    EXPECT_EQ(system->InitializeSystem(nullptr), S_OK);
    system = nullptr;
    EXPECT_EQ(outer.references, 0U);
}

TEST(ClassFactory, ObjectsWithoutAParentFailWithClearedOutputs) {
    const InstalledLibrary library;
    const auto expectFailure = [](const auto& object, auto getter, auto garbage) {
        auto out = garbage;
        EXPECT_EQ((object.Get()->*getter)(&out), E_FAIL);
        EXPECT_EQ(out, decltype(out){});
    };
    wchar_t text[] = L"1";

    const auto control = library.Create<IQORAPOControl3>(CLSID_QORAPOCOMControl);
    expectFailure(control, &IQORAPOControl::get_DisplayValue, +text);
    expectFailure(control, &IQORAPOControl::get_MaxValue, LONG{7});
    expectFailure(control, &IQORAPOControl::get_Value, LONG{7});
    expectFailure(control, &IQORAPOControl2::get_StrValue, +text);
    expectFailure(control, &IQORAPOControl3::get_FloatValue, 7.0F);
    EXPECT_EQ(control->put_Value(1), E_FAIL);
    EXPECT_EQ(control->put_StrValue(nullptr), E_FAIL);
    EXPECT_EQ(control->put_FloatValue(1.0F), E_FAIL);

    const auto property = library.Create<IQORAPOConfigProperty>(CLSID_QORAPOConfigProperty);
    expectFailure(property, &IQORAPOConfigProperty::get_Key, +text);
    expectFailure(library.Create<IQORAPOConfigEnumerator>(CLSID_QORAPOConfigEnumerator), &IQORAPOConfigEnumerator::Next,
                  property.Get());
}

}  // namespace
}  // namespace test
