// A simulated Windows machine with audio devices, offered through COM so that the library needs no seam for tests.
//
//     test::AudioMachine machine;  // This thread is now in a single-threaded apartment that sees the machine.
//     test::SimulatedEndpoint& speakers = machine.AddProductEndpoint(xml, {.apoStores = true});
//     machine.faults.Fail("IPropertyStore::SetValue");
//     ...
//     EXPECT_EQ(speakers.Stored(104), test::StoredValue(1u));
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "support/IsolatedRegistry.h"
#include "support/TemporaryFolder.h"
#include "support/machine/FaultInjector.h"
#include "support/machine/SimulatedAudioService.h"
#include "support/machine/SimulatedEndpoint.h"

namespace test {

/// One at a time. Make it before, and so destroy it after, everything that uses it: the test fails if a reference to
/// one of its objects is left then. Set it up on one thread; any number of threads may use it.
class AudioMachine {
    class ClassRegistrations;

public:
    /// Puts the calling thread into a COM apartment in which the machine's classes take the place of the system's. The
    /// thread that makes the machine has one already; every further thread makes its own.
    class Apartment {
    public:
        Apartment(AudioMachine& owner, COINIT model);
        ~Apartment();

    private:
        ComApartment com;
        AudioMachine& machine;
        std::shared_ptr<ClassRegistrations> registrations;
    };

    explicit AudioMachine(COINIT model = COINIT_APARTMENTTHREADED);
    ~AudioMachine();

    /// An endpoint with a Properties key and none of the product's APOs.
    SimulatedEndpoint& AddEndpoint(EndpointOptions options = {});
    /// An endpoint that counts as the product's: it has its APOs, and a configuration file with the given contents.
    SimulatedEndpoint& AddProductEndpoint(std::string_view configurationXml, EndpointOptions options = {});
    /// A device that is not listed but that GetDevice finds, such as the wave filter behind an endpoint.
    SimulatedDevice& AddAdapter(const std::wstring& id);

    FaultInjector faults;
    IsolatedRegistry registry;
    TemporaryFolder files;
    SimulatedAudioService service{faults};

private:
    template <typename Device>
    Device& Add(std::unique_ptr<Device> device) {
        Device& added = *device;
        service.Add(std::move(device));
        return added;
    }

    unsigned endpointCount = 0;
    std::mutex registrationMutex;
    std::weak_ptr<ClassRegistrations> multithreadedRegistrations;  ///< Shared by all threads of that apartment.
    Apartment ownApartment;
};

}  // namespace test
