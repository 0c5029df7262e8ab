// The calling side of the two DSP objects: a machine with one endpoint, and controls in the forms that they arrive in.
#pragma once

#include <filesystem>
#include <functional>

#include "QOR_APO_Controller/dsp/BlockChecks.h"
#include "support/machine/AudioMachine.h"

#include <QOR_APO_Controller.h>

namespace test {

struct ModeFlags {
    long efxChainExists = 1;
    long apoEnable = 1;
};

/// `size` bytes from `offset` of an endless pattern in which no two parts of a file are alike.
Bytes Pattern(size_t offset, size_t size);

UniqueBstr Bstr(const std::string& text);

class DspClient {
public:
    explicit DspClient(COINIT apartment = COINIT_APARTMENTTHREADED);
    ~DspClient();

    /// An endpoint whose id is new to the process, so that its DSP is configured at the first open.
    SimulatedEndpoint& AddEndpoint();

    /// A mode with a control for every block, each with its file. The files' names begin with a digit.
    Controls FullMode(const Controls& changes = {}) const;

    template <typename Dsp>
    HRESULT WriteMode(const ComPtr<Dsp>& dsp, const Controls& controls, ModeFlags flags = {}, long setDefault = 1) {
        return dsp->WriteControls(MakeMode(controls, flags).Get(), nullptr, setDefault);
    }

    /// The file's default DSP mode has these controls; its other modes must not be read.
    template <typename Dsp>
    HRESULT WriteFile(const ComPtr<Dsp>& dsp, const Controls& controls) {
        return dsp->ProcessConfigFile(MakeFile(controls).Get(), nullptr, 1);
    }

    template <typename Dsp>
    static HRESULT Put(const ComPtr<Dsp>& dsp, const QORVEKValue& control, long setDefault = 1) {
        UniqueVariant value;
        ToVariant(control, value);
        return dsp->put_Property(Bstr(control.name).Get(), setDefault, value);
    }

    /// Runs `road` once for every call that it makes into the machine, with that call failing. Each run must leave no
    /// reference behind. Answers how many runs `road` reported a failure in.
    size_t SweepFailures(const std::function<bool()>& road);

    AudioMachine machine;
    SimulatedEndpoint& endpoint;
    /// In the library's folder, filled with `Pattern`. The short one has 2000 bytes.
    const std::string longFile;
    const std::string shortFile;
    /// Of the long one's size, and filled with `Pattern` from `kOtherFileStart`, so that none of its parts equals
    /// the same part of the others. The full mode's headphone EQ and crosstalk files.
    static constexpr size_t kOtherFileStart = 100;
    const std::string otherFile;

private:
    ComPtr<IQOROperatingMode> MakeMode(const Controls& controls, ModeFlags flags);
    UniqueBstr MakeFile(const Controls& controls);
    static void ToVariant(const QORVEKValue& control, VARIANT& value);
};

}  // namespace test
