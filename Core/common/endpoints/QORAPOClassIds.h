// The class ids of the product's audio processing objects. Installed endpoints name them, so they never change.
#pragma once

#include <guiddef.h>

/// {9827EABC-ACEC-4BC3-9469-A303C880F652}, the stream effect.
inline constexpr GUID kSfxApoClass = {0x9827EABC, 0xACEC, 0x4BC3, {0x94, 0x69, 0xA3, 0x03, 0xC8, 0x80, 0xF6, 0x52}};
/// {A4F2CB8C-680C-4A60-9208-73E59B72440D}, the mode effect.
inline constexpr GUID kMfxApoClass = {0xA4F2CB8C, 0x680C, 0x4A60, {0x92, 0x08, 0x73, 0xE5, 0x9B, 0x72, 0x44, 0x0D}};
/// {8A25A55F-2448-4ADB-A817-C53299989619}, the endpoint effect.
inline constexpr GUID kEfxApoClass = {0x8A25A55F, 0x2448, 0x4ADB, {0xA8, 0x17, 0xC5, 0x32, 0x99, 0x98, 0x96, 0x19}};
/// {5D1E7C94-B3A6-4F28-8E5B-61C0D9F42A37}, the offloaded stream effect. It shares the stream effect's store.
inline constexpr GUID kOsfxApoClass = {0x5D1E7C94, 0xB3A6, 0x4F28, {0x8E, 0x5B, 0x61, 0xC0, 0xD9, 0xF4, 0x2A, 0x37}};
/// {E6B40F73-19D8-4C5A-A7F1-3B82C5E09D64}, the offloaded mode effect. It shares the mode effect's store.
inline constexpr GUID kOmfxApoClass = {0xE6B40F73, 0x19D8, 0x4C5A, {0xA7, 0xF1, 0x3B, 0x82, 0xC5, 0xE0, 0x9D, 0x64}};

/// {7FB23535-3EF7-4F79-AC67-C68855DBB1B6}, the class whose store holds the values of the whole endpoint.
inline constexpr GUID kEndpointWideApoClass = {
    0x7FB23535, 0x3EF7, 0x4F79, {0xAC, 0x67, 0xC6, 0x88, 0x55, 0xDB, 0xB1, 0xB6}};
