// The product's property keys: the contract with the APOs, which read their settings under them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

/// The property ids of the whole endpoint. Flags are VT_UI4, all others VT_LPWSTR.
enum QORPropertyId : uint32_t {
    kPidAutoContentModeEnable = 103,
    kPidProcessEnable = 104,
    kPidReadOnly = 107,  ///< Not ours to write.
    kPidOperatingModeName = 111,
    kPidSpeakerTypeName = 113,
    kPidUIStateEndpointId = 114,  ///< The endpoint for which the saved UI state was last applied again.

    // The saved UI state; see QORUIStateControlTable.
    kPidUIGeqEnable = 115,
    kPidUITrebleEnable = 116,
    kPidUISublmEnable = 117,
    kPidUIDeEnable = 118,
    kPidUILcEnable = 119,
    kPidUITrebleLevel = 120,
    kPidUISublmBassLevel = 121,
    kPidUIDeLevel = 122,
    kPidUILcLoudness = 123,
    kPidUIStereoMode = 124,
    kPidUIGeqBand0 = 125,  ///< The other nine bands follow.
    kPidUIPereqMode = 135,
    kPidUIHearingTest = 136,
    kPidUILastSetMode = 138,

    kPidTuningMode = 140,
    kPidAmdDspBound = 142,

    // The operating mode that serves a signal-processing mode.
    kPidOpModeForDefault = 201,
    kPidOpModeForCommunications = 202,
    kPidOpModeForMedia = 204,
    kPidOpModeForMovie = 205,
};

/// Each APO slot has a block of a hundred ids: an id is a block plus a QORSlotProperty.
inline constexpr uint32_t kPidBlockSize = 100;
inline constexpr uint32_t kPidBlockSfx = 300;
inline constexpr uint32_t kPidBlockMfx = 400;
inline constexpr uint32_t kPidBlockEfx = 500;
inline constexpr uint32_t kPidBlockEfx51 = 600;  ///< Has the two latest blobs only.

/// Tuning blobs come in pairs: the id named here for 44100 Hz, the next for 48000 Hz.
enum QORSlotProperty : uint32_t {
    kSlotLatestBlob = 1,  ///< The state after the last change; also serves modes without blobs of their own.
    kSlotBypass = 4,
    kSlotInputChannels = 5,
    kSlotOutputChannels = 6,
    kSlotDefaultBlob = 7,
    kSlotMediaBlob = 9,
    kSlotMovieBlob = 11,
    kSlotCommunicationsBlob = 13,
};

/// Which of an APO class's stores is meant.
enum class QORCapxStoreType : int32_t { kDefault, kUser, kVolatile };

/// One key of the set, and the store that holds its value.
struct QORCapxKeyRow {
    GUID apoClass;
    QORCapxStoreType storeType;
    std::wstring keyText;
};

/// Every key of the set, in order of ids. Built on first use.
const std::vector<QORCapxKeyRow>& GetPropertyKeyTable();

/// The text of a key: the set's format id in braces, a comma and the id. Keys are matched by this exact text.
std::wstring MakePropertyKeyText(uint32_t pid);

/// The registry form of the APO class whose store holds a key; empty when the key's id lies in no block.
std::string GetApoClassForKey(const std::wstring& keyText);
