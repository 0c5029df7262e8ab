// The settings blob, as it comes out of the registry: read, written back, merged and turned into control values.
#include <gtest/gtest.h>

#include "common/properties/QORPropertySet.h"
#include "common/properties/ValueListAdapters.h"

namespace {

QORPropertySetBlob Serialized(const QORPropertySet& set) {
    QORPropertySetBlob blob;
    set.Serialize(blob);
    return blob;
}

void CheckRoundTrip(const QORPropertySet& set) {
    const QORPropertySetBlob written = Serialized(set);
    QORPropertySet again;
    EXPECT_TRUE(again.Deserialize(written));
    EXPECT_EQ(Serialized(again), written);
}

/// A merge that does not overwrite keeps what is there, and brings in every other name.
void CheckMerge(const QORPropertySet& set, std::span<const uint8_t> blob) {
    QORPropertySet merged;
    merged.SetLong(L"A", 7);
    merged.DeserializeMerge(blob, /*overwrite=*/false, /*addMissing=*/true);
    int32_t kept = 0;
    EXPECT_TRUE(merged.GetLong(L"A", &kept));
    EXPECT_EQ(kept, 7);
    set.ForEachEntry([&](const QORPropertyEntry& entry) { EXPECT_TRUE(merged.Contains(entry.name)); });

    merged.DeserializeMerge(blob, /*overwrite=*/true, /*addMissing=*/false);
    CheckRoundTrip(merged);
}

void ReadEveryValue(const QORPropertySet& set) {
    set.ForEachEntry([&](const QORPropertyEntry& entry) {
        std::string text;
        std::wstring wideText;
        int32_t number = 0;
        set.GetString(entry.name, text);
        set.GetWString(entry.name, wideText);
        set.GetLong(entry.name, &number);
    });
}

/// Controls are saved as text, which must stand for the same number.
void CheckControls(const QORPropertySet& set) {
    QORVEKValueList controls;
    PropertySetToVEKList(set, controls);
    for (const auto& [name, control] : controls) {
        QORVEKValue restored;
        EXPECT_TRUE(PropertyEntryToVEKValue(VEKValueToPropertyEntry(control), restored));
        EXPECT_EQ(restored.GetString(), control.GetString());
        if (!control.GetString().empty()) {
            EXPECT_EQ(restored.GetInt(), control.GetInt());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QORPropertySet set;
    set.Deserialize({data, size});
    CheckRoundTrip(set);
    CheckMerge(set, {data, size});
    ReadEveryValue(set);
    CheckControls(set);
    return 0;
}
