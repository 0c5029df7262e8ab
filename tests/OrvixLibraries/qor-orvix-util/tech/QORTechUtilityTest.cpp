// The utility base and the wrapper base, with a technology that does what the engine's never does.
#include "qor-orvix-util/tech/QORTechUtility.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "qor-orvix-util/tech/QORTech_UtilBase.h"

namespace {

/// Answers a control's local index plus `base` to everything.
struct Child final : IQORTechChildUtility {
    // The base tells the children apart and the local index shows how the parent translated its
    // own: 202 can only be control 2 of the child based at 200.
    Child(uint32_t controls, int32_t first) : count(controls), base(first) {}
    uint32_t GetControlCount() const override { return count; }
    int32_t GetControlInfo(uint32_t index, uint32_t, QORTechValue*) const override { return base + index; }
    int32_t GetControlValueName(int32_t index, int32_t, QORTechValueName*) const override { return base + index; }
    int32_t SetControl(int32_t index, const QORTechValue*) override { return base + index; }
    int32_t GetControl(int32_t index, QORTechValue*) const override { return base + index; }
    void ApplyAllControls() override { applied = true; }

    uint32_t count;
    int32_t base;
    bool applied = false;
};

// The indexes differ from the positions on purpose: "T-Slow" is at position 0 but has index 10,
// and index 0 belongs to "T-Fast" at position 1. Code that mixed the two up would pass with a
// table numbered in order.
const QORTechValueName kSpeeds[3] = {{"slow", "T-Slow", 10}, {"fast", "T-Fast", 0}, {"off", "T-Off", 1}};

std::vector<QORTechControlDef> DefaultRows() {
    return {{.engineName = "T-Speed", .defaultValue = QORTechValue(0), .valueNames = kSpeeds},
            {.engineName = "T-Gain", .min = QORTechValue(-9), .max = QORTechValue(9), .type = kControlDecibels},
            {.engineName = "T-Text", .min = QORTechValue(""), .max = QORTechValue(""), .type = kControlText}};
}

struct Technology final : QORTechUtility {
    using QORTechUtility::AddChild;
    using QORTechUtility::SetTechInfo;

    explicit Technology(std::vector<QORTechControlDef> table = DefaultRows())
        : rows(std::move(table)), values(rows.size()) {
        // Registers the rows in order, so a control's index is also its place in `rows` and
        // `values`.
        for (uint32_t index = 0; index < rows.size(); ++index) {
            AddControl(index, rows[index]);
            values[index] = rows[index].defaultValue;
        }
    }
    int32_t MySetSampleRate(uint32_t, bool*) override { return kTechOk; }
    int32_t MyIsFormatSupported(const QORAudioBuffer* in, const QORAudioBuffer* out, uint32_t) override {
        // Notes which buffers the utility was shown, then refuses the format, so a stereo call
        // leaves its output unwritten.
        shown = {in->channels[0], in->channels[1], out->channels[0], out->channels[1]};
        return kTechInvalid;
    }
    int32_t MySetControl(int32_t index, const QORTechValue* value, bool*) override {
        // Stores the value unchecked, which lets the tests see exactly what the wrapper passed
        // down.
        values[index] = *value;
        return kTechOk;
    }
    int32_t MyGetControl(int32_t index, QORTechValue* out) const override {
        *out = values[index];
        return kTechOk;
    }
    int32_t MyExtension13(void*) override { return kTechOk; }
    int32_t MyExtension14(bool) override { return kTechOk; }
    int32_t MySetCapxStatus(bool) override { return kTechOk; }

    // Must stay declared before `values`, whose initializer asks `rows` for its size; members are
    // initialized in order of declaration.
    const std::vector<QORTechControlDef> rows;
    std::vector<QORTechValue> values;
    std::vector<float*> shown;
};

struct Wrapper final : QORTech_UtilBase {
    const char* GetName() override { return "Test"; }
    bool Extension18() override { return false; }
};

// With three controls, index 3 is the first one beyond them and gives -1000, while an unknown
// field or a value position outside the list gives -999. The failed calls leave `value` at 7, but
// a refused SetControl still clears `changed`.
TEST(TechUtility, TellsAMissingFieldFromAnIndexBeyondTheControls) {
    Technology technology;
    QORTechValue value(7);
    QORTechValueName name;
    bool changed = true;
    EXPECT_EQ(technology.GetControlInfo(0, 9, &value), -999);
    EXPECT_EQ(technology.GetControlInfo(3, 0, &value), -1000);
    EXPECT_EQ(technology.GetControlValueName(0, -1, &name), -999);
    EXPECT_EQ(technology.GetControlValueName(0, 3, &name), -999);
    EXPECT_EQ(technology.GetControl(-1, &value), -1000);
    EXPECT_EQ(technology.SetControl(200, &value, &changed), -1000);
    EXPECT_FALSE(technology.GetTechInfo(6, &value));
    EXPECT_FALSE(changed);
    EXPECT_EQ(value.Integer(), 7);
}

// The three own controls take indexes 0 to 2, the first child 3 and 4, the second 5 to 7. A call
// for 7 therefore reaches the second child with local index 7 - 3 - 2 = 2 and answers 202.
TEST(TechUtility, ListsTheControlsOfItsChildrenBehindItsOwn) {
    Technology technology;
    Child first(2, 100);
    Child second(3, 200);
    technology.AddChild(first);
    technology.AddChild(second);
    EXPECT_EQ(technology.GetControlCount(), 8U);

    QORTechValue value;
    bool changed = false;
    EXPECT_EQ(technology.GetControlInfo(3, kFieldName, &value), 100);
    // A null name goes through to the child, which answers without touching it.
    EXPECT_EQ(technology.GetControlValueName(4, 0, nullptr), 101);
    EXPECT_EQ(technology.SetControl(5, &value, &changed), 200);
    EXPECT_EQ(technology.GetControl(7, &value), 202);
    EXPECT_EQ(technology.GetControl(8, &value), kTechBadIndex);
    // The children are asked for their counts on each call, so a child that shrinks takes its last
    // index with it.
    second.count = 2;
    EXPECT_EQ(technology.GetControl(7, &value), kTechBadIndex);
    technology.ApplyAllControls();
    EXPECT_TRUE(first.applied && second.applied);
}

// The first call keeps 64. The second finds a value in place and writes 64 over the proposed 128,
// so the caller learns through its own variable which value holds.
TEST(TechUtility, TechInfo10TakesAProposalOnlyWhileItIsZero) {
    Technology technology;
    technology.SetTechInfo({.infoValue8 = 0});
    for (uint32_t proposal : {64U, 128U}) {
        technology.UpdateTechInfo10(&proposal);
        EXPECT_EQ(proposal, 64U);
    }
}

TEST(TechWrapper, TranslatesBetweenPositionsAndTheIndexesOfValues) {
    Technology technology;
    Wrapper wrapper;
    EXPECT_EQ(wrapper.SetUtility(&technology), 3U);
    QORTechControlDesc* controls = nullptr;
    wrapper.GetControls(&controls);
    // The default 0 is an index of the value list; the descriptor shows its position, 1.
    EXPECT_EQ(controls[0].value, 1);
    EXPECT_EQ(controls[1].scaleType, QORControlScale::kDb);
    // A text control has no range of numbers and is described as 0 to 1.
    EXPECT_EQ(std::pair(controls[2].min, controls[2].max), std::pair(0, 1));

    const char* current = nullptr;
    EXPECT_TRUE(wrapper.SetControlEnum("T-Speed", "T-Slow"));
    // The name is found at position 0, but the utility receives that entry's index, 10. Reading
    // goes the other way, from 10 back to the name.
    EXPECT_EQ(technology.values[0].Integer(), 10);
    EXPECT_TRUE(wrapper.GetControlEnum("T-Speed", &current));
    EXPECT_STREQ(current, "T-Slow");

    Technology other;
    QORTechControlDesc* again = nullptr;
    wrapper.SetUtility(&other);
    wrapper.GetControls(&again);
    // The descriptors stay at the same address when the utility is replaced, so a pointer fetched
    // earlier still points at the wrapper's array.
    EXPECT_EQ(again, controls);
}

// The wrapper shows a float control as whole steps: its scale is 1 / step, and value, minimum and
// maximum are divided by the step. A step of 0.1 over -2 to 2 thus becomes -20 to 20 with scale
// 10, and the default 0.3 becomes 3.
TEST(TechWrapper, AFloatControlCountsInItsSteps) {
    const auto row = [](const char* name, float min, float max, float step, float initial) {
        return QORTechControlDef{.engineName = name,
                                 .min = QORTechValue(min),
                                 .max = QORTechValue(max),
                                 .step = QORTechValue(step),
                                 .defaultValue = QORTechValue(initial)};
    };
    Technology technology({row("T-Level", 0, 1, 0.01F, 0.5F), row("T-Tenths", -2, 2, 0.1F, 0.3F),
                           row("T-Ratio", 1, 20, 1, 4), row("T-Fine", 0, 1, 0.001F, 0.25F)});
    Wrapper wrapper;
    wrapper.SetUtility(&technology);
    QORTechControlDesc* controls = nullptr;
    wrapper.GetControls(&controls);
    const auto described = [&](size_t k) {
        const QORTechControlDesc& c = controls[k];
        return std::tuple(c.scaleType, c.scale, c.value, c.min, c.max);
    };
    EXPECT_EQ(described(0), std::tuple(QORControlScale::kBy100, 100.0F, 50, 0, 100));
    EXPECT_EQ(described(1), std::tuple(QORControlScale::kCustom, 10.0F, 3, -20, 20));
    EXPECT_EQ(described(2), std::tuple(QORControlScale::kNone, 1.0F, 0, 1, 20));
    // In single precision 0.25 / 0.001 and 1 / 0.001 fall just short of 250 and 1000, and are cut.
    EXPECT_EQ(described(3), std::tuple(QORControlScale::kCustom, 1.0F / 0.001F, 249, 0, 999));

    // The unsigned argument is read as signed: 0xFFFFFFFF is -1 step, or -0.1.
    EXPECT_TRUE(wrapper.SetControlValue("T-Tenths", 0xFFFFFFFF));
    EXPECT_EQ(technology.values[1].Float(), -0.1F);
    uint32_t units = 0;
    // 53 becomes 0.53 and has to come back as 53; a result just below it, if cut, would read as
    // 52.
    EXPECT_TRUE(wrapper.SetControlValue("T-Level", 53) && wrapper.GetControlValue("T-Level", &units));
    EXPECT_EQ(units, 53U);
    // Unscaled, only the integer part of a value between the steps is read.
    for (const auto& [real, expected] : {std::pair(4.5F, 4), {-4.5F, -4}, {19.99F, 19}}) {
        // Written straight into the technology, since whole steps could not produce these values.
        // The fraction is dropped towards zero, so -4.5 reads as -4 and not -5.
        technology.values[2] = QORTechValue(real);
        EXPECT_TRUE(wrapper.GetControlValue("T-Ratio", &units));
        EXPECT_EQ(static_cast<int32_t>(units), expected) << real;
    }
}

TEST(TechWrapper, ReadsVersionsAndNumbersFromTheTechInfo) {
    Technology technology;
    technology.SetTechInfo(
        {.buildText = "3.1.300.256 (build)", .versionText = "v2.0", .infoValue8 = 512, .infoValue11 = 9});
    Wrapper wrapper;
    wrapper.SetUtility(&technology);
    // Parts above 255 are not cut to eight bits, and their high bits are or-ed into the part before them: 300 is
    // 0x12C and meets the 1, 256 is 0x100 and lands beside the 0x2C.
    EXPECT_EQ(wrapper.GetLibraryVersion(), 0x03012D00U);
    // "v2.0" starts with a letter instead of a number and reads as version 0.
    EXPECT_EQ(wrapper.GetTechVersion(), 0U);
    EXPECT_EQ(wrapper.GetMaxFrameCount(), 512U);
    EXPECT_EQ(wrapper.GetTechInfoValue11(), 9U);
    // What a technology does not override.
    EXPECT_FALSE(wrapper.Extension10() || wrapper.Extension16());
    EXPECT_EQ(wrapper.Extension17(), 0U);
    EXPECT_TRUE(wrapper.Extension13(nullptr) && wrapper.Extension14(true) && wrapper.SetCapxStatus(false));
    std::vector<uint8_t> bytes = {1, 2};
    wrapper.ExportTuning(bytes);
    // A technology that exports nothing leaves the caller's vector as it was.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(wrapper.ImportTuning({}));
}

TEST(TechWrapper, CutsLongTexts) {
    const std::string text(300, 'x');
    Technology technology;
    Wrapper wrapper;
    wrapper.SetUtility(&technology);
    wrapper.SetControlEnum("T-Text", text.c_str());
    // The wrapper keeps 254 characters, one fewer than the 255 a QORTechValue holds when it is
    // built from the text directly.
    EXPECT_EQ(technology.values[2].Text(), text.substr(0, 254));
    EXPECT_EQ(QORTechValue(text.c_str()).Text(), text.substr(0, 255));

    // A text has no number: one is neither set nor read, though the read succeeds.
    EXPECT_FALSE(wrapper.SetControlValue("T-Text", 5));
    uint32_t number = 7;
    EXPECT_TRUE(wrapper.GetControlValue("T-Text", &number));
    EXPECT_EQ(number, 7U);
    EXPECT_EQ(technology.values[2].Text(), text.substr(0, 254));
}

TEST(TechWrapper, CopiesMonoAndShowsStereoToTheUtility) {
    Technology technology;
    Wrapper wrapper;
    wrapper.SetUtility(&technology);
    float left = 1, right = 2, out = 0;
    // Each buffer holds its sample pointer, its channel number and a link to the next. The two
    // inputs link to each other in a ring, so walking them until a null link would not end.
    QORChannelBuffer inputs[2] = {{&left, 0, &inputs[1]}, {&right, 1, &inputs[0]}};
    QORChannelBuffer output = {&out, 1, nullptr};

    EXPECT_TRUE(wrapper.SetFormat(2, 48000) && wrapper.Process(inputs, &output, 1));
    // The output is channel 1, so it fills the second place and the missing channel 0 is shown as
    // null.
    EXPECT_EQ(technology.shown, (std::vector<float*>{&left, &right, nullptr, &out}));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(wrapper.SetFormat(1, 48000) && wrapper.Process(inputs, &output, 1));
    // In mono the output takes the input of its own channel, the right one with 2, and not the
    // first in the list.
    EXPECT_EQ(out, 2);
}

}  // namespace
