#pragma once

#include <array>
#include <string>

#include "QOR_APO_Controller/dsp/DspObjectSupport.h"
#include "QOR_APO_Controller/dsp/intel/IsstProtocol.h"

class QORAPOIntelDriverInterface_CNL;

/// The parameter blocks of one open Intel DSP: reads and writes them, and makes those that stand apart from the main
/// block out of control values.
class IntelBlockChannel {
public:
    /// `openDriver` must outlive this object.
    explicit IntelBlockChannel(QORAPOIntelDriverInterface_CNL& openDriver);

    /// For traces; empty on CML.
    const char* PlatformName() const { return platformName; }

    /// What the reply is too short for is zero.
    template <typename Block>
    HRESULT Read(IsstDspParamId id, uint8_t setDefault, Block& block) {
        std::array<uint8_t, kReplyCapacity> reply{};
        const HRESULT status = ReadBytes(id, setDefault, reply);
        block = ReadRecord<Block>(reply);
        return status;
    }
    HRESULT ReadAndDiscard(IsstDspParamId id, uint8_t setDefault);
    HRESULT Write(IsstDspParamId id, DspByteView block, uint8_t setDefault = kIsstSetDefault);

    // The senders report nothing, as a push goes on whatever becomes of them. One whose controls, file or design are
    // missing sends nothing.
    void SetMultirateControls();
    void SetCrossoverControls(const QORDspControlMap& map);
    void SetHPFControls(const QORDspControlMap& map);
    void SetSUBLMControls(const QORDspControlMap& map);
    void SetActiveEQControls(const QORDspControlMap& map);
    /// The tuning stored for a named headphone, else the file that the HPEQ control names.
    void SetHPEQControls(const QORDspControlMap& map);
    void SetCTCBlob(const QORDspControlMap& map);
    /// Sends all three parts, also after one was refused.
    void SetParametricEQCoefCML(const QORDspControlMap& map);
    /// Stops at the first part that is refused.
    void SetParametricEQCoef(const QORDspControlMap& map, const char* name, bool rate44k);
    void SetParametricEQCoefForBothRates(const QORDspControlMap& map);

private:
    static constexpr size_t kReplyCapacity = 2048;

    HRESULT ReadBytes(IsstDspParamId id, uint8_t setDefault, std::span<uint8_t> buffer);
    void WriteIfDesigned(IsstDspParamId id, const std::optional<DspBytes>& block);

    QORAPOIntelDriverInterface_CNL& driver;
    const char* platformName;
    bool dualRate;              ///< The TGL class takes its filters for 44100 Hz as well as for 48000 Hz.
    std::wstring moduleFolder;  ///< Where coefficient files lie.
};
