#pragma once

#include <array>
#include <string>

#include "common/config/QORAPOLocation.h"
#include "common/endpoints/QORAPOGuid.h"
#include "common/win/Owners.h"

#include <mmdeviceapi.h>

/// Describes one audio endpoint: its identity, where its configuration and settings are, and the APOs installed on it.
/// A plain value without a lock; each copy holds its own reference to the device.
class QORAPOEndpointInfo {
public:
    QORAPOEndpointInfo() = default;
    QORAPOEndpointInfo(const QORAPOEndpointInfo&) = default;
    QORAPOEndpointInfo& operator=(const QORAPOEndpointInfo&) = default;
    virtual ~QORAPOEndpointInfo() = default;

    /// Releases the device and forgets all about it.
    virtual void Reset();
    /// Describes another device from scratch; answers as Load does.
    virtual bool SetDevice(const ComPtr<IMMDevice>& newDevice, bool renders);

    /// Fills the description from the device's registry keys, with defaults for what they do not say, and creates the
    /// settings key, writable for every signed-in user. True when at least one of the keys was read.
    bool Load();

    /// The subsystem id of an HD-audio device, else the product and vendor ids of a USB device, else empty. Upper
    /// case, and safe as part of a file name.
    std::wstring GetHardwareId() const;

    /// The device's two MMDevices keys, below HKEY_LOCAL_MACHINE.
    std::wstring GetPropertiesKeyPath(bool renders) const;
    std::wstring GetFxPropertiesKeyPath(bool renders) const;

    /// The configuration file that the pattern search finds for this hardware id; it need not exist.
    std::wstring FindConfigFileByPattern() const;

    ComPtr<IMMDevice> device;
    QORAPOGuid endpointGuid;  ///< The last part of `deviceId`.
    std::wstring deviceId;
    bool isRender = true;
    std::wstring friendlyName;
    std::wstring registryPath;  ///< The settings key below HKEY_LOCAL_MACHINE; empty when there is none.
    std::wstring apoFolder;
    std::wstring configFile;  ///< Need not exist.
    std::wstring text3;       ///< Two endpoint properties of the product that only an installer gives meaning to.
    std::wstring text4;
    std::wstring adapterName;
    std::wstring description;
    std::array<QORAPOGuid, kLocationCount> apoClassIds;  ///< By QORAPOLocation; Load leaves EFX51 empty.
    bool sysFxDisabled = false;

private:
    /// A value of the Properties key, and the field that receives it.
    struct QORAPOEndpointKeyRow {
        const wchar_t* keyText;
        std::wstring& target;
    };
    std::array<QORAPOEndpointKeyRow, 8> PropertyRows();

    void ReadIdentity();
    void ReadHardwareIdParts() const;
    /// Each of these three answers whether its key was there.
    bool ReadProperties();
    bool ReadEffects();
    bool ReadOverrides();
    void FillDefaults(const std::wstring& oemConfigFile);
    void PreferConfigFileByPattern();

    std::wstring overrideKeyPath;  ///< A further key, for the properties that the device's own key leaves empty.

    // The parts of the hardware id, read from the device when first asked for.
    mutable std::wstring subsysId;
    mutable std::wstring productId;
    mutable std::wstring vendorId;
};
