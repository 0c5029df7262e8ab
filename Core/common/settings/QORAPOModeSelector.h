#pragma once

#include "common/QORMutex.h"
#include "common/config/QORAPOOperatingModeId.h"
#include "common/properties/QORPropertySetRegistry.h"
#include "common/properties/QORPropertySetThreadsafe.h"

class QORAPOEndpointInfo;

class IQORModeSelectorSink {
public:
    virtual ~IQORModeSelectorSink() = default;
    /// Called for each half of the identifier that changes, on the thread that saw it. Must not call SetSink() or
    /// Init(), use other settings objects or wait for another thread.
    virtual void OnModeChanged() = 0;
};

/// An endpoint's current operating mode, kept in its settings key. Without that key nothing persists.
class QORAPOModeSelector final : public IQORPropertySetNotify {
public:
    static constexpr wchar_t kValueName[] = L"QorApoCurrOpMode";

    QORAPOModeSelector();
    ~QORAPOModeSelector() override;

    /// Starts from `defaultId` with the stored identifier over it, and writes nothing. Answers whether the key opened.
    bool Init(const QORAPOEndpointInfo& endpoint, const QORAPOOperatingModeId& defaultId);
    /// True when stored. An identifier with an empty text is refused.
    bool Write(const QORAPOOperatingModeId& id);
    /// True when a valid identifier is stored. `id` is filled in any case: from a damaged blob with what can be read of
    /// it, and without a blob with the identifier last held, at first the default.
    bool Read(QORAPOOperatingModeId& id);
    /// While a sink is set, a thread watches the stored value for it. Answers whether the watch could be switched.
    bool SetSink(IQORModeSelectorSink* newSink);
    bool DeleteValue();

    void OnPropertyChanged(QORPropertySet* changedSet, const QORPropertyEntry& entry) override;
    bool OnPropertyChanging(QORPropertySet* /*set*/, const QORPropertyEntry& /*entry*/) override { return false; }

private:
    QORPropertySetThreadsafe set;
    QORPropertySetRegistry registry;
    QORMutex sinkLock;  ///< Taken inside the locks of `registry` and `set`, never around them.
    IQORModeSelectorSink* sink = nullptr;
};
