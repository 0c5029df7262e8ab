#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qor-orvix-util/tech/IQORTechUtility.h"

/// A technology's description of itself; see QORTechInfoId.
struct QORTechInfo {
    std::string name;
    std::string shortName;
    std::string buildText;
    std::string versionText;
    int32_t maxChannels = 0;
    int32_t minChannels = 0;
    int32_t infoValue7 = 0;
    int32_t infoValue8 = 0;
    int32_t infoValue9 = 0;
    int32_t infoValue11 = 0;
};

/// A registered control. It reads its fields from the catalogue's row, which all utilities share.
struct QORTechControlRecord {
    /// Empty for an id that is no QORTechField.
    std::optional<QORTechValue> Field(uint32_t field) const;

    const QORTechControlDef* definition;
};

/// A further set of controls that a utility lists behind its own. Its indexes are its own, from 0.
class IQORTechChildUtility {
public:
    virtual uint32_t GetControlCount() const = 0;
    virtual int32_t GetControlInfo(uint32_t index, uint32_t field, QORTechValue* out) const = 0;
    virtual int32_t GetControlValueName(int32_t index, int32_t valueIndex, QORTechValueName* out) const = 0;
    virtual int32_t SetControl(int32_t index, const QORTechValue* value) = 0;
    virtual int32_t GetControl(int32_t index, QORTechValue* out) const = 0;
    virtual void ApplyAllControls() = 0;

protected:
    ~IQORTechChildUtility() = default;
};

struct QORTechChildEntry {
    uint32_t endIndex;            ///< The number of controls of this child and of those before it.
    IQORTechChildUtility* child;  ///< Not owned.
};

/// Keeps a technology's description and control registry, and leaves it the operations whose names begin with My.
class QORTechUtility : public IQORTechUtility {
public:
    bool GetTechInfo(uint32_t id, QORTechValue* out) const override;
    bool GetSampleRate(int32_t position, uint32_t* out) const override;
    bool GetFormat(int32_t position, QORTechFormat* out) const override;
    void UpdateTechInfo10(uint32_t* value) override;

    int32_t SetSampleRate(uint32_t rate, bool* changed) override { return MySetSampleRate(rate, changed); }
    int32_t IsFormatSupported(const QORAudioBuffer* in, const QORAudioBuffer* out, uint32_t frames) override {
        return MyIsFormatSupported(in, out, frames);
    }

    void ApplyAllControls() override;
    uint32_t GetControlCount() const override;
    int32_t GetControlInfo(uint32_t index, uint32_t field, QORTechValue* out) const override;
    int32_t GetControlValueName(int32_t index, int32_t valueIndex, QORTechValueName* out) const override;
    int32_t SetControl(int32_t index, const QORTechValue* value, bool* changed) override;
    int32_t GetControl(int32_t index, QORTechValue* out) const override;

    int32_t Extension13(void* argument) override { return MyExtension13(argument); }
    int32_t Extension14(bool argument) override { return MyExtension14(argument); }
    int32_t SetCapxStatus(bool capx) override { return MySetCapxStatus(capx); }
    int32_t Extension16(void* argument) override { return MyExtension16(argument); }
    bool Extension17(void* argument) override { return MyExtension17(argument); }
    bool Extension18(void* argument) override { return MyExtension18(argument); }

protected:
    virtual int32_t MySetSampleRate(uint32_t rate, bool* changed) = 0;
    virtual int32_t MyIsFormatSupported(const QORAudioBuffer* in, const QORAudioBuffer* out, uint32_t frames) = 0;
    virtual int32_t MySetControl(int32_t index, const QORTechValue* value, bool* changed) = 0;
    virtual int32_t MyGetControl(int32_t index, QORTechValue* out) const = 0;
    virtual int32_t MyExtension13(void* argument) = 0;
    virtual int32_t MyExtension14(bool argument) = 0;
    virtual int32_t MySetCapxStatus(bool capx) = 0;
    virtual void MyUpdateTechInfo10(uint32_t* /*value*/) {}
    virtual void MyAfterApplyAll() {}
    virtual int32_t MyExtension16(void* /*argument*/) { return kTechOk; }
    virtual bool MyExtension17(void* /*argument*/) { return false; }
    virtual bool MyExtension18(void* /*argument*/) { return false; }

    /// Registers a control, or replaces the one at `index`. The definition must outlive the utility.
    void AddControl(uint32_t index, const QORTechControlDef& definition);
    /// Lists the child's controls behind all others. The child must outlive the utility.
    void AddChild(IQORTechChildUtility& child);
    void SetTechInfo(const QORTechInfo& info);

    std::vector<uint32_t> sampleRates;
    std::vector<QORTechFormat> formats;

private:
    bool IsOwnIndex(uint32_t index) const { return index < controls.size(); }
    uint32_t ChildControlCount() const { return children.empty() ? 0 : children.back().endIndex; }

    /// Answers `operation(child, local index)` for the child that has the control `index`, or kTechBadIndex.
    template <typename Operation>
    int32_t ForwardToChild(uint32_t index, Operation operation) const;

    std::map<uint32_t, QORTechControlRecord> controls;
    std::map<uint32_t, QORTechValue> techInfo;
    std::vector<QORTechChildEntry> children;
};
