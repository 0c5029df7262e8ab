/*
 * Checks a set of named values from two sides: how it behaves in memory, and the byte blob it is
 * written to and read from. Many tests fill a set through its setters or from a blob and then
 * compare the text that Describe makes of its entries, which covers names, values and order in one
 * go. A subscribed Observer logs what it is told into one string, so the order of the
 * notifications is checked along with their presence. Blobs are joined from single records, which
 * lets a test build malformed ones as well. The last test moves values between such a set and a
 * control list.
 */
#include "common/properties/QORPropertySet.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "common/properties/BlobRecords.h"
#include "common/properties/QORPropertySetThreadsafe.h"
#include "common/properties/ValueListAdapters.h"
#include "common/values/ControlTexts.h"
#include "common/values/TextConversions.h"

namespace {

using namespace test;

std::string Describe(const QORPropertyEntry& entry) {
    std::string text;
    entry.value->ToString(text);
    return WideToNarrow(entry.name) + '=' + text + ' ';
}

// Works on the entries that CopyTo hands out, so the result shows their order and the spelling
// under which each name is kept. Each entry ends in a space, as in "A=1 B=2 ".
std::string Describe(const QORPropertySet& set) {
    QORPropertyEntries entries;
    set.CopyTo(entries);
    std::string text;
    for (const QORPropertyEntry& entry : entries) {
        text += Describe(entry);
    }
    return text;
}

struct Observer : IQORPropertySetNotify {
    void OnPropertyChanged(QORPropertySet*, const QORPropertyEntry& entry) override {
        // Runs before the entry is described, so a callback that clears the set also proves that
        // the entry stays readable afterwards.
        onNotified();
        heard += "changed:" + Describe(entry);
    }
    bool OnPropertyChanging(QORPropertySet*, const QORPropertyEntry& entry) override {
        onNotified();
        heard += "changing:" + Describe(entry);
        return true;
    }

    // Does nothing unless a test replaces it; calling an empty std::function would throw.
    std::function<void()> onNotified = [] {};
    std::string heard;
};

// A new name is announced by "changed" alone, an existing one by "changing" first. The long 5 over
// the text "5" counts as a change although both read the same, because the type differs. The
// spelling first stored, Volume, stays.
TEST(QORPropertySet, NamesIgnoreCaseAndOnlyRealChangesAreAnnounced) {
    QORPropertySet set;
    Observer observer;
    set.Subscribe(&observer);
    set.SetString(L"Volume", "5");
    set.SetLong(L"VOLUME", 5);
    EXPECT_EQ(std::exchange(observer.heard, {}), "changed:Volume=5 changing:Volume=5 changed:Volume=5 ");

    set.SetModified(false);
    // The same long again: the observer hears "changing", but as nothing differs no "changed"
    // follows and the set stays unmodified. The null value in the next line adds no entry and is
    // not announced.
    set.SetLong(L"volume", 5);
    set.SetValue(L"Other", nullptr);
    EXPECT_EQ(observer.heard, "changing:Volume=5 ");
    EXPECT_FALSE(set.IsModified());
    EXPECT_EQ(Describe(set), "Volume=5 ");

    // Clearing tells nobody and leaves the flag to the owner.
    set.SetModified(true);
    set.Clear();
    EXPECT_TRUE(set.IsModified());
    EXPECT_EQ(observer.heard, "changing:Volume=5 ");
}

TEST(QORPropertySet, OnlyTheLettersAToZIgnoreCase) {
    // The pairs around the letters differ by 0x20, just as A and a do: @ and ` lie right before
    // them, [ and { right after. Folding that adds 0x20 without checking the range would merge
    // them. The last two pairs are letters outside A to Z.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Az", L"aZ"}, {L"@", L"`"}, {L"[", L"{"}, {L"^_", L"~\x7F"}, {L"\x00C0", L"\x00E0"}, {L"\x0130", L"i"}};
    for (const auto& [stored, asked] : cases) {
        QORPropertySet set;
        set.SetLong(stored, 1);
        set.SetLong(asked, 2);
        int32_t number = 0;
        EXPECT_TRUE(set.GetLong(stored, &number));
        // Comparing with a std::wstring compares the characters, not the pointers. For Az the
        // second SetLong lands in the same entry and leaves 2; in the other cases it makes a
        // second entry and the first keeps 1.
        EXPECT_EQ(number, stored == std::wstring(L"Az") ? 2 : 1) << WideToNarrow(asked);
    }
}

// The callbacks call back into the set while it is announcing a change, so the set must allow that
// on the same thread. Both observers leave during "changing", hence neither hears "changed", and
// the value is still stored although its entry was cleared midway.
TEST(QORPropertySet, AnObserverMayEmptyTheSetAndLeave) {
    QORPropertySetThreadsafe set;
    set.SetLong(L"A", 1);
    Observer observers[2];
    for (Observer& observer : observers) {
        observer.onNotified = [&] {
            set.Clear();
            set.Unsubscribe(&observer);
        };
        set.Subscribe(&observer);
    }
    set.SetLong(L"a", 2);
    EXPECT_EQ(Describe(set), "A=2 ");
    EXPECT_EQ(observers[0].heard + observers[1].heard, "changing:A=2 changing:A=2 ");
}

TEST(QORPropertySet, GetLongReadsIntegersAndTexts) {
    QORPropertySet set;
    // Numbers are stored with the low byte first: {7, 1, 0, 0} is 7 + 256 = 263, and {0xFE, 0xFF}
    // as a short is -2. Texts may start with blanks and a sign, and reading stops at the first
    // character that is no digit, so " +12abc" gives 12.
    ASSERT_TRUE(set.Deserialize(Join(
        {Record("long", 0, {0xF9, 0xFF, 0xFF, 0xFF}), Record("int", 1, {7, 1, 0, 0}), Record("short", 2, {0xFE, 0xFF}),
         Record("bool", 5, {1}), TextRecord("text", " +12abc"), Record("wide", 7, {'\t', 0, '\n', 0, '-', 0, '3', 0}),
         Record("float", 3, Bytes(4)), Record("double", 4, Bytes(8)), Record("bytes", 9, {5})})));
    // 99 marks the entries that give no number. It is also the value the variable starts with, so
    // these rows check that a refused GetLong leaves its output alone.
    const std::pair<const wchar_t*, int32_t> cases[] = {{L"long", -7},  {L"int", 263},  {L"short", -2}, {L"bool", 1},
                                                        {L"text", 12},  {L"wide", -3},  {L"float", 99}, {L"double", 99},
                                                        {L"bytes", 99}, {L"absent", 99}};
    for (const auto& [name, expected] : cases) {
        int32_t number = 99;
        EXPECT_EQ(set.GetLong(name, &number), expected != 99);
        EXPECT_EQ(number, expected);
    }
}

// Overwriting B with the other set's b changes the value but keeps the spelling B, while CopyFrom
// takes over the other's spelling too.
TEST(QORPropertySet, MergesAndCopies) {
    QORPropertySet other;
    other.SetLong(L"b", 3);
    other.SetLong(L"C", 4);
    const std::tuple<bool, bool, const char*> cases[] = {{false, false, "A=1 B=2 "},
                                                         {true, false, "A=1 B=3 "},
                                                         {false, true, "A=1 B=2 C=4 "},
                                                         {true, true, "A=1 B=3 C=4 "}};
    for (const auto& [overwrite, addMissing, expected] : cases) {
        QORPropertySet set;
        set.SetLong(L"A", 1);
        set.SetLong(L"B", 2);
        set.MergeFrom(other, overwrite, addMissing);
        // Copying a set onto itself must not empty it, as clearing the target before reading the
        // source would.
        set.CopyFrom(set);
        EXPECT_EQ(Describe(set), expected);
        Observer observer;
        set.Subscribe(&observer);
        set.CopyFrom(other);
        EXPECT_EQ(Describe(set), "b=3 C=4 ");
        // CopyFrom sends no "changing", even for b, which was there before, and says nothing of A,
        // which it drops.
        EXPECT_EQ(observer.heard, "changed:b=3 changed:C=4 ");
    }
}

// The two threads use different prefixes, so no name is shared and each can expect its own number
// back at once. An insertion lost to the other thread would show in the final count of 4000.
TEST(QORPropertySet, ThreadsafeSetTakesWritersAndReadersAtOnce) {
    constexpr int kNames = 2000;
    QORPropertySetThreadsafe set;
    const auto fill = [&](wchar_t prefix) {
        for (int i = 0; i < kNames; ++i) {
            const std::wstring name = prefix + std::to_wstring(i);
            set.SetLong(name, i);
            int32_t number = -1;
            EXPECT_TRUE(set.GetLong(name, &number) && number == i);
        }
    };
    std::thread second(fill, L'b');
    fill(L'a');
    second.join();
    QORPropertyEntries entries;
    set.CopyTo(entries);
    EXPECT_EQ(entries.size(), 2u * kNames);
}

TEST(QORPropertySetBlob, HasTheStoredLayout) {
    QORPropertySet set;
    set.SetLong(L"A", 1);
    set.SetWString(L"\x4E2D", L"\x20AC");
    // A surrogate pair in UTF-16, whether wchar_t holds it as two units or as one character.
    set.SetWString(L"\U0001F600", L"\U0010FFFF");
    Bytes blob;
    EXPECT_TRUE(set.Serialize(blob));
    // A record is three 32-bit numbers, low byte first, then the data they measure in bytes: name,
    // type and value. The first one reads 2, 1, 4: two bytes of name for A, one type byte 0, four
    // bytes holding 1. Names and wide texts are UTF-16 whatever the size of wchar_t, so the third
    // name takes 4 bytes.
    EXPECT_EQ(blob, Join({{2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0x41, 0x00, 0, 1, 0, 0, 0},
                          {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x2D, 0x4E, 7, 0xAC, 0x20},
                          {4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 7, 0xFF, 0xDB, 0xFF, 0xDF}}));

    QORPropertySet read;
    EXPECT_TRUE(read.Deserialize(blob));
    std::wstring text;
    EXPECT_TRUE(read.GetWString(L"\U0001F600", text));
    EXPECT_EQ(text, L"\U0010FFFF");
}

TEST(QORPropertySetBlob, LoneSurrogatesComeBackAsTheyWere) {
    // The units are DC00, D83D, x and D83D: a low surrogate with nothing before it, a high one
    // followed by a letter, and a high one at the end. None forms a pair, and each must survive
    // the way through wchar_t.
    const Bytes blob = Record("A", 7, {0x00, 0xDC, 0x3D, 0xD8, 'x', 0, 0x3D, 0xD8});
    QORPropertySet set;
    Bytes written;
    EXPECT_TRUE(set.Deserialize(blob) && set.Serialize(written));
    EXPECT_EQ(written, blob);
}

TEST(QORPropertySetBlob, EveryTypeSurvivesAndWhatCannotBeReadBackIsLeftOut) {
    // Value sizes by type number, 0 to 9. The fill bytes are arbitrary, so even a bool that is
    // neither 0 nor 1 has to come back byte for byte.
    const size_t sizes[] = {4, 4, 2, 4, 8, 1, 3, 6, 5, 5};
    Bytes stored = TextRecord(std::string(1024, 'n'), "longest name");
    for (uint8_t type = 0; type < std::size(sizes); ++type) {
        stored = Join({stored, Record(std::to_string(type), type, Bytes(sizes[type], 0xA0 + type))});
    }
    QORPropertySet set;
    Bytes written;
    EXPECT_TRUE(set.Deserialize(stored) && set.Serialize(written));
    EXPECT_EQ(written, stored);

    // Three entries that a reader would refuse or skip: an empty value, a name of 1025 characters
    // where 1024 is the limit, and an empty name. Serialize reports them by returning false.
    set.SetString(L"empty", "");
    set.SetLong(std::wstring(1025, L'n'), 1);
    set.SetLong(L"", 1);
    EXPECT_FALSE(set.Serialize(written));
    EXPECT_EQ(written, stored);
}

TEST(QORPropertySetBlob, OddRecordsAreSkippedAndMalformedOnesEndTheReading) {
    struct Case {
        Bytes middle;
        const char* entries;
        bool wellFormed;
    };
    // The good record Z after the odd one tells the two outcomes apart: it is read after a skipped
    // record and lost after a malformed one. Unknown types, too short numbers and empty names are
    // skipped. Surplus bytes are ignored, and of a longer type field only the first byte counts.
    // An odd last byte of wide text is taken as a character, so 'x', 0, 'y' gives "xy". A length
    // of zero or above its limit is malformed.
    const Case cases[] = {
        {Record("B", 12, {1}), "A=1 Z=9 ", true},
        {Record("B", 0, {1, 2}), "A=1 Z=9 ", true},
        {Record("B", 2, {5, 0, 7}), "A=1 B=5 Z=9 ", true},
        {Record("B", 6, {'x', 0, 'y'}), "A=1 B=x Z=9 ", true},
        {Join({RecordHeader(2, 1, 1), {0, 0, 6, 'x'}}), "A=1 Z=9 ", true},
        {Join({RecordHeader(1, 2, 3), {'B', 7, 99, 'x', 0, 'y'}}), "A=1 B=xy Z=9 ", true},
        {Record("B", 7, {'x', 0, 0, 0, 'y', 0}), "A=1 B=x Z=9 ", true},
        {Join({RecordHeader(2, 1024, 1), {'B', 0, 6}, Bytes(1023, 0xEE), {'x'}}), "A=1 B=x Z=9 ", true},
        {Join({RecordHeader(2, 0, 1), {'B', 0, 'x'}}), "A=1 ", false},
        {Join({RecordHeader(0, 1, 1), {6, 'x'}}), "A=1 ", false},
        {Record("B", 6, {}), "A=1 ", false},
        {TextRecord(std::string(1025, 'n'), "x"), "A=1 ", false},
        {Join({RecordHeader(2049, 1, 1), Bytes(2049, 'n'), {6, 'x'}}), "A=1 ", false},
        {Join({RecordHeader(2, 1025, 1), Bytes(1028, 6)}), "A=1 ", false},
        {RecordHeader(2, 1, 0xFFFFFFF5), "A=1 ", false},  // Its length wraps to 4 in 32 bits.
    };
    for (const Case& c : cases) {
        QORPropertySet set;
        // Old must be gone from each result, even where reading ends early.
        set.SetLong(L"Old", 0);
        set.SetModified(false);
        Observer observer;
        set.Subscribe(&observer);
        EXPECT_EQ(set.Deserialize(Join({TextRecord("A", "1"), c.middle, TextRecord("Z", "9")})), c.wellFormed);
        EXPECT_EQ(Describe(set), c.entries) << "case " << &c - cases;
        // Reading replaces the set without telling anyone, but marks it changed even when it stops short.
        EXPECT_TRUE(set.IsModified());
        EXPECT_EQ(observer.heard, "");
    }
}

TEST(QORPropertySetBlob, ATruncatedBlobKeepsItsWholeRecords) {
    const Bytes first = TextRecord("A", "1");
    const Bytes whole = Join({first, TextRecord("B", "22")});
    for (size_t size = 0; size < whole.size(); ++size) {
        QORPropertySet set;
        // An empty blob is a valid empty set, and a cut right between the records is not noticed.
        // A cut anywhere else makes the answer false but keeps the records before it.
        EXPECT_EQ(set.Deserialize(Bytes(whole.begin(), whole.begin() + size)), size == 0 || size == first.size());
        EXPECT_EQ(Describe(set), size < first.size() ? "" : "A=1 ");
    }
}

// Deserialize appends records without looking for the name, so both stay and a lookup meets the
// first. DeserializeMerge looks each name up, so the second record overwrites the value under the
// spelling A.
TEST(QORPropertySetBlob, OfARepeatedNameReadingFindsTheFirstAndMergingKeepsTheLast) {
    const Bytes blob = Join({TextRecord("A", "1"), TextRecord("a", "2")});
    QORPropertySet read;
    QORPropertySet merged;
    read.Deserialize(blob);
    merged.DeserializeMerge(blob, true, true);
    std::string found;
    read.GetString(L"a", found);
    EXPECT_EQ(found, "1");
    EXPECT_EQ(Describe(read), "A=1 a=2 ");
    EXPECT_EQ(Describe(merged), "A=2 ");
}

TEST(ValueListAdapters, FillAnEmptyListAndOnlyUpdateAnother) {
    QORPropertySet set;
    VEKListToPropertySet({{"Text", 1}}, set);
    set.SetLong(L"Long", 2);
    set.SetWString(L"Wide", L"three");
    set.SetValue(L"Float", std::make_unique<QORAnyValFloat>(4.0f));

    // An empty list receives the entries in the order of the set, except the float, which is left
    // out. The number 1 has become a narrow text on its way through the set.
    QORVEKValueList list;
    PropertySetToVEKList(set, list);
    EXPECT_EQ(ControlTexts(list), "Text=1 Long=2 Wide=three");
    EXPECT_EQ(list["Text"].value->GetType(), QORAnyValType::kAString);

    // A list that has entries gains none. WIDE is matched without regard to case and keeps its
    // spelling; Float and Absent keep their 0.
    list = {{"WIDE", 0}, {"Float", 0}, {"Absent", 0}};
    PropertySetToVEKList(set, list);
    EXPECT_EQ(ControlTexts(list), "WIDE=three Float=0 Absent=0");
}

}  // namespace
