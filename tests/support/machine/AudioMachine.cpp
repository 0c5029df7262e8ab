/*
 * Stands in for the Windows audio service by registering class factories for the device enumerator
 * and the policy configuration with COM, so that ordinary activation reaches the simulated
 * service. An Apartment initializes COM for its thread and holds the registrations, which
 * multithreaded apartments share and single-threaded ones do not. The machine also creates the
 * endpoints and adapters, and checks on destruction that clients have released their references.
 */
#include "support/machine/AudioMachine.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <stdexcept>

#include "common/win/PolicyConfig.h"

namespace test {
namespace {

/// A class factory that is registered in the calling thread's apartment for as long as it lives.
class RegisteredClass final : public IClassFactory {
public:
    using Create = HRESULT (SimulatedAudioService::*)(REFIID, void**);

    // COM receives this object's address, so it must not move. If registration fails, the
    // constructor throws and the destructor, which revokes, does not run.
    RegisteredClass(REFCLSID classId, SimulatedAudioService& simulated, Create creator)
        : service(simulated), create(creator) {
        if (FAILED(CoRegisterClassObject(classId, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
            throw std::runtime_error("cannot register a simulated class");
        }
    }
    RegisteredClass(const RegisteredClass&) = delete;
    ~RegisteredClass() { CoRevokeClassObject(cookie); }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The counts are constant because ClassRegistrations owns the factory, and no Release may
    // delete it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL /*lock*/) override { return S_OK; }

    STDMETHODIMP CreateInstance(IUnknown* /*outer*/, REFIID iid, void** object) override {
        *object = nullptr;
        return (service.*create)(iid, object);
    }

private:
    SimulatedAudioService& service;
    Create create;
    DWORD cookie = 0;
};

// The number fills the last group as twelve hex digits, so 26 ends in 00000000001a. The text has
// 38 characters and fits the buffer with its terminator.
std::wstring EndpointGuid(unsigned number) {
    wchar_t text[40];
    std::swprintf(text, std::size(text), L"{e0d90f1c-5a7b-4c3d-9e2f-%012x}", number);
    return text;
}

}  // namespace

class AudioMachine::ClassRegistrations {
public:
    explicit ClassRegistrations(SimulatedAudioService& service)
        : enumerator(__uuidof(MMDeviceEnumerator), service, &SimulatedAudioService::CreateEnumerator),
          policy(kPolicyConfigClass, service, &SimulatedAudioService::CreatePolicyConfig) {}

private:
    RegisteredClass enumerator;
    RegisteredClass policy;
};

AudioMachine::Apartment::Apartment(AudioMachine& owner, COINIT model) : com(model), machine(owner) {
    if (FAILED(com.Status())) {
        throw std::runtime_error("this thread is in another kind of apartment already");
    }
    const std::lock_guard lock(machine.registrationMutex);
    // COINIT_MULTITHREADED is 0 and cannot be tested as a bit, so the absence of the other flag is
    // tested.
    const bool multithreaded = (model & COINIT_APARTMENTTHREADED) == 0;
    if (multithreaded) {
        // Threads of the multithreaded apartment see the same class objects, so they share one
        // set. The pointer is weak: once the last such Apartment is gone, lock() gives null and a
        // new set is registered.
        registrations = machine.multithreadedRegistrations.lock();
    }
    if (!registrations) {
        registrations = std::make_shared<ClassRegistrations>(machine.service);
    }
    if (multithreaded) {
        machine.multithreadedRegistrations = registrations;
    }
}

AudioMachine::Apartment::~Apartment() {
    // Under the lock, so that no other thread registers the classes before they are revoked.
    const std::lock_guard lock(machine.registrationMutex);
    // Done here and not left to the member's destructor, which would run after the lock is
    // released.
    registrations.reset();
}

// The Apartment constructor already uses the machine's mutex, weak pointer and service, so
// ownApartment must be declared after them.
AudioMachine::AudioMachine(COINIT model) : ownApartment(*this, model) {}

AudioMachine::~AudioMachine() {
    EXPECT_EQ(faults.LiveReferences(), 0) << "references to simulated objects were not released";
}

SimulatedEndpoint& AudioMachine::AddEndpoint(EndpointOptions options) {
    // Counted even when the caller brings a GUID: if the first endpoint does, the second still
    // gets number 2.
    ++endpointCount;
    if (options.guid.empty()) {
        options.guid = EndpointGuid(endpointCount);
    }
    return Add(std::make_unique<SimulatedEndpoint>(faults, registry, options));
}

SimulatedEndpoint& AudioMachine::AddProductEndpoint(std::string_view configurationXml, EndpointOptions options) {
    SimulatedEndpoint& endpoint = AddEndpoint(std::move(options));
    endpoint.InstallProductApos();
    // AddEndpoint has already raised the count, so the first endpoint's file is endpoint1.xml.
    endpoint.configurationFile = files.Write("endpoint" + std::to_string(endpointCount) + ".xml", configurationXml);
    registry.Set(endpoint.PropertiesKey(), kConfigFileValue, RawValue::Text(endpoint.configurationFile));
    return endpoint;
}

SimulatedDevice& AudioMachine::AddAdapter(const std::wstring& id) {
    return Add(std::make_unique<SimulatedDevice>(faults, id));
}

}  // namespace test
