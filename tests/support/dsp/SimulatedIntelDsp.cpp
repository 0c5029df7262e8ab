/*
 * Plays the driver behind two simulated filters: a KsCall arrives as raw bytes, is checked field
 * by field and is answered from a little state in memory. Calls on the wave filter enter at
 * HandleWaveFilter, which picks the ACX or the plain property set and otherwise tries the
 * offload-pin query. HandleAudioModule takes off a 48-byte ACX header, so both forms meet in
 * HandlePostProcessing, which checks shape, pin and module before HandleModule or TakeEvent acts.
 * A request with a wrong layout ends in Malformed, while an accepted one goes through Serve under
 * a short name.
 */
#include "support/dsp/SimulatedIntelDsp.h"

#include <algorithm>
#include <string_view>

#include "support/machine/PrivateEvent.h"

namespace test {
namespace {

constexpr wchar_t kPostProcessingSet[] = L"{BAE9CE37-AA99-4BC7-9BDF-4CBF3D23E1B9}";
constexpr wchar_t kInterfaceGuid[] = L"{C18E2F7E-933D-4965-B7D1-1EEF228D2AF3}";
constexpr wchar_t kPinQuerySet[] = L"{3A2F82DC-886F-4BAA-9EB4-082B9025C536}";
constexpr wchar_t kAudioModuleSet[] = L"{C034FDB0-FF75-47C8-AA3C-EE46716B50C6}";
constexpr wchar_t kAcxModuleClass[] = L"{59FC0C0E-147E-4DEA-8E01-911023EBFC15}";
constexpr wchar_t kForeignGuid[] = L"{11111111-2222-3333-4444-555555555555}";
/// By IntelPlatform.
constexpr const wchar_t* kModuleGuids[] = {
    L"{D9C95249-EDFC-4046-96EC-15D2EB12C74E}", L"{F1B91EB3-7B04-4F86-BBCC-A20C5F57BB5F}",
    L"{A28AFF37-8F9E-4B9F-8C0A-0B86DB7CE6F0}", L"{BD99C961-C94E-49CE-B543-278C3FB63DFC}", kForeignGuid};

constexpr uint32_t kAcxInstance = 0x1234;
constexpr uint32_t kModuleType = 2;
constexpr size_t kAnySize = SIZE_MAX;

/// The sizes that a request must have.
struct Shape {
    uint32_t id;
    uint32_t flags;
    // Without ACX the input travels in the data buffer, so it is not counted here.
    size_t plainProperty;
    // Header, inner request and input, rounded up to a multiple of 8: writing a block takes 48 +
    // 73 + 64004 = 64125 bytes, hence 64128.
    size_t acxProperty;
    size_t acxInputOffset;  ///< Where the input follows the inner request, from the start of the property buffer.
    size_t inputSize;
    size_t replySize;
};

// Id and flags together select a row, since ids 2 and 3 can be both read (flags 1) and written
// (flags 2). Request 5 has 73 bytes in the plain form, but its ACX input starts at 116 = 48 + 68,
// so the last five bytes exist in the plain form alone.
constexpr Shape kShapes[] = {
    {0, 1, 32, 80, 80, 0, 5},   {1, 1, 48, 96, 96, 0, kAnySize}, {2, 1, 69, 120, 117, 0, 1},
    {2, 2, 69, 120, 117, 1, 0}, {3, 1, 73, 128, 121, 0, 64004},  {3, 2, 73, 64128, 121, 64004, 0},
    {4, 2, 68, 128, 116, 8, 0}, {5, 2, 73, 128, 116, 8, 0},      {6, 1, 68, 120, 116, 0, 1},
};

const Shape* FindShape(std::span<const uint8_t> inner) {
    const Shape* shape = std::find_if(std::begin(kShapes), std::end(kShapes), [&](const Shape& candidate) {
        return candidate.id == U32At(inner, 16) && candidate.flags == U32At(inner, 20);
    });
    return shape != std::end(kShapes) ? shape : nullptr;
}

// With ACX the input sits in the property buffer, so the data buffer holds just the reply, and the
// padding after the input must be zero. kAnySize works only in a row whose inputSize is 0, because
// a sum with anything else would wrap around.
bool HasShape(const KsCall& call, const Shape& shape, bool acx) {
    const size_t dataSize = shape.replySize + (acx ? 0 : shape.inputSize);
    return call.property.size() == (acx ? shape.acxProperty : shape.plainProperty) &&
           (dataSize == kAnySize || call.data.size() == dataSize) &&
           (!acx || IsZeroFrom(call.property, shape.acxInputOffset + shape.inputSize));
}

Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes bytes(4 * words.size());
    size_t offset = 0;
    for (const uint32_t word : words) {
        PutU32(bytes, offset, word);
        offset += 4;
    }
    return bytes;
}

// The list starts with its own total size and then the entry count: two entries of 148 bytes give
// 304 and 2.
Bytes EmptyList(uint32_t count, size_t entrySize) {
    Bytes list = Words({static_cast<uint32_t>(8 + count * entrySize), count});
    list.resize(8 + count * entrySize);
    return list;
}

// The wanted class comes second, so a client must search by class id and read the instance from
// that entry, at 8 + 284 + 16 = 308.
Bytes AcxDescriptors() {
    Bytes list = EmptyList(2, 284);
    PutGuid(list, 8, kForeignGuid);
    PutGuid(list, 8 + 284, kAcxModuleClass);
    PutU32(list, 8 + 284 + 16, kAcxInstance);
    return list;
}

// The entry at index 1 starts at 156, with its GUID at 160, its name at 176 and its version at
// 240. Both texts have 64 bytes and their lengths are not checked here, so they must stay shorter
// to keep a terminating zero.
void PutModule(Bytes& list, size_t index, uint32_t type, const wchar_t* guid, std::string_view name,
               std::string_view version) {
    const size_t entry = 8 + 148 * index;
    PutU32(list, entry, type);
    PutGuid(list, entry + 4, guid);
    std::copy(name.begin(), name.end(), list.begin() + entry + 20);
    std::copy(version.begin(), version.end(), list.begin() + entry + 84);
}

std::string NoteOfByte(uint8_t byte) {
    return byte == 1 ? "" : "/" + std::to_string(byte);
}

}  // namespace

SimulatedIntelDsp::SimulatedIntelDsp(AudioMachine& machine, SimulatedDevice& endpoint,
                                     const IntelDspOptions& dspOptions)
    : SimulatedDsp(machine, endpoint), options(dspOptions) {
    if (options.changeEvent) {
        changeEvent = CreatePrivateEvent(L"Global\\DSPQORControlChangeEvent");
    }
    SetBlock(17, Words({4, 3, 2, 4000000000}));
    SetBlock(18, Words({7, 8, 9}));
}

// The zero timeout makes this a poll that does not block. Without the event the handle is empty
// and the answer is false.
bool SimulatedIntelDsp::TakeChangeSignal() {
    return changeEvent && WaitForSingleObject(changeEvent.Get(), 0) == WAIT_OBJECT_0;
}

size_t SimulatedIntelDsp::RegisteredEvents() const {
    const std::lock_guard lock(mutex);
    return registeredEvents.size();
}

HRESULT SimulatedIntelDsp::HandlePinQuery(KsCall& call) {
    const std::span<const uint8_t> request = call.property;
    if (!HasGuidAt(request, 0, kPinQuerySet) || !options.answersPinQuery) {
        return kKsSetNotFound;
    }
    // The word at 24 must fit in 16 bits: a whole local id such as 0x10001 is refused, and the
    // bare number 1 passes.
    if (request.size() != 32 || U32At(request, 16) != 6 || U32At(request, 20) != 0x10000001 ||
        U32At(request, 24) > 0xFFFF || U32At(request, 28) != 0 || call.data.size() != 12) {
        return Malformed("the offload-pin query");
    }
    return Serve("pin?", "", call, [&] { return Reply(call, Words({70, SimulatedTopology::kOffloadPin, 71})); });
}

// Just one of the two sets is known at a time. A plain request to an ACX device, or the reverse,
// falls through to the pin query and gets kKsSetNotFound.
HRESULT SimulatedIntelDsp::HandleWaveFilter(KsCall& call) {
    if (HasGuidAt(call.property, 0, options.acx ? kAudioModuleSet : kPostProcessingSet)) {
        return options.acx ? HandleAudioModule(call) : HandlePostProcessing(call, call.property);
    }
    return HandlePinQuery(call);
}

HRESULT SimulatedIntelDsp::HandleAudioModule(KsCall& call) {
    const std::span<const uint8_t> request = call.property;
    if (request.size() == 24 && U32At(request, 16) == 1 && U32At(request, 20) == 1) {
        // Fetching the list takes two calls: an empty buffer gets ERROR_MORE_DATA and the size, 8
        // + 2 * 284 = 576, and the second call gets the bytes.
        return Serve("acx?", "", call, [&] {
            call.returned = AcxDescriptors().size();
            return call.data.empty() ? HRESULT_FROM_WIN32(ERROR_MORE_DATA) : Reply(call, AcxDescriptors());
        });
    }
    // The size test comes first because 80 bytes are the header plus the 32 that
    // HandlePostProcessing needs at least.
    if (request.size() < 80 || U32At(request, 16) != 2 || U32At(request, 20) != 1 ||
        !HasGuidAt(request, 24, kAcxModuleClass) || U32At(request, 40) != kAcxInstance || U32At(request, 44) != 0 ||
        !HasGuidAt(request, 48, kPostProcessingSet)) {
        return Malformed("the audio-module header");
    }
    return HandlePostProcessing(call, request.subspan(48));
}

HRESULT SimulatedIntelDsp::HandlePostProcessing(KsCall& call, std::span<const uint8_t> inner) {
    const Shape* shape = inner.size() >= 32 ? FindShape(inner) : nullptr;
    // The order of these tests keeps the reads in bounds: HasShape has confirmed the size before
    // the interface GUID at 32 is read, and request 0 ends at 32 and has none.
    if (shape == nullptr || !HasShape(call, *shape, options.acx) || U32At(inner, 28) != 0 ||
        (shape->id != 0 && !HasGuidAt(inner, 32, kInterfaceGuid))) {
        return Malformed("no post-processing request has this shape");
    }
    const uint32_t pin = U32At(inner, 24);
    const bool answers = answeringPins.contains(pin);
    if (shape->id == 0) {
        // This request may probe a pin that does not answer and gets E_NOTFOUND. The later ones
        // treat such a pin as a malformed request.
        return Serve("version@" + std::to_string(pin), "", call, [&] {
            return answers ? Reply(call, {apiVersion, 0x15, 0xEE, 0xEE, 0xEE}) : E_NOTFOUND;
        });
    }
    if (!answers) {
        return Malformed("the pin");
    }
    if (shape->id == 1) {
        // Unlike the ACX list, the size query with an empty buffer succeeds here.
        return Serve("modules@" + std::to_string(pin), "", call, [&] {
            call.returned = ModuleList().size();
            return call.data.empty() ? S_OK : Reply(call, ModuleList());
        });
    }
    if (U32At(inner, 48) != kModuleType || !HasGuidAt(inner, 52, kModuleGuids[static_cast<int>(options.platform)])) {
        return Malformed("the module");
    }
    // Both branches give HandleModule the same view. For a state write with ACX, the fields are
    // the 117 - 48 = 69 inner bytes and the input is the byte at 117; without ACX the input is the
    // start of the data buffer.
    if (options.acx) {
        return HandleModule(call, {shape->id, shape->flags == 2, inner.first(shape->acxInputOffset - 48),
                                   call.property.subspan(shape->acxInputOffset, shape->inputSize)});
    }
    return HandleModule(call, {shape->id, shape->flags == 2, inner, call.data.first(shape->inputSize)});
}

HRESULT SimulatedIntelDsp::HandleModule(KsCall& call, const Request& request) {
    if (request.id == 2) {
        const std::string name = request.set ? "state=" + std::to_string(request.input[0]) : "state?";
        return Serve(name, NoteOfByte(request.fields[68]), call, [&] {
            moduleState = request.set ? request.input[0] : moduleState;
            return request.set ? S_OK : Reply(call, {moduleState});
        });
    }
    if (request.id == 3) {
        const uint32_t id = U32At(request.fields, 68);
        // A reader must clear its buffer first. A write is exempt, since without ACX its data
        // buffer holds the input.
        if (!request.set && !IsZeroFrom(call.data, 0)) {
            return Malformed("the reply buffer is not cleared");
        }
        return Serve((request.set ? "w" : "r") + std::to_string(id), NoteOfByte(request.fields[72]), call,
                     [&] { return request.set ? ReceiveBlock(id, request.input) : ReplyWithBlock(call, Block(id)); });
    }
    if (request.id == 6) {
        return Serve("instantiated?", "", call, [&] { return Reply(call, {1}); });
    }
    return Serve(request.id == 4 ? "event+" : "event-", "", call, [&] { return TakeEvent(request); });
}

HRESULT SimulatedIntelDsp::TakeEvent(const Request& request) {
    // The handle comes as two words, low half first, whatever the pointer size of the test.
    const uint64_t handle = U32At(request.input, 0) | uint64_t{U32At(request.input, 4)} << 32;
    DWORD flags = 0;
    // In the plain form of request 5 this also requires its five extra bytes to be zero. The
    // handle must be open in this process for removal too, so a client has to unregister an event
    // before closing it.
    if (!IsZeroFrom(request.fields, 68) || !GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags)) {
        return Malformed("an event that is not open");
    }
    if (request.id == 4) {
        registeredEvents.insert(handle);
        return S_OK;
    }
    // Taking out by key would remove duplicates together, but extract removes one, so an event
    // registered twice must be unregistered twice.
    return registeredEvents.extract(handle).empty() ? Malformed("an event that is not registered") : S_OK;
}

Bytes SimulatedIntelDsp::ModuleList() const {
    Bytes list = EmptyList(2, 148);
    PutModule(list, 0, 0, kForeignGuid, "Another module", "9.9");
    PutModule(list, 1, kModuleType, kModuleGuids[static_cast<int>(options.platform)], "Orvix", "1.2.3");
    return list;
}

// The two driver callbacks share ownership of the DSP and are its owners after the return.
// Replacing both of them destroys it and leaves the returned reference dangling.
SimulatedIntelDsp& AddIntelDsp(AudioMachine& machine, SimulatedDevice& endpoint, const IntelDspOptions& options) {
    const auto dsp = std::make_shared<SimulatedIntelDsp>(machine, endpoint, options);
    dsp->topology.topologyFilter.driver = [dsp](KsCall& call) { return dsp->HandlePinQuery(call); };
    dsp->topology.waveFilter.driver = [dsp](KsCall& call) { return dsp->HandleWaveFilter(call); };
    return *dsp;
}

}  // namespace test
