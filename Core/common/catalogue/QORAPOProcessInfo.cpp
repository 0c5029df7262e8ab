#include "common/catalogue/QORAPOProcessInfo.h"

#include <algorithm>

#include "common/catalogue/QORAPOProcessLibrary.h"
#include "common/config/QORAPOLocation.h"
#include "common/values/TextConversions.h"

namespace {

bool SortsBefore(const QORVEKControlInfo& control, const std::string& name) {
    return CompareIgnoringCase(control.name, name) < 0;
}

void AppendControls(IQORDSP& process, std::vector<QORVEKControlInfo>& catalogue) {
    QORTechControlDesc* records = nullptr;
    auto fill = &QORVEKControlInfo::FillFromDescriptorFixedDivisor;
    // Read as signed, so that a negative error code is no count.
    auto count = static_cast<int32_t>(process.GetControlsEx(&records));
    if (count == 0) {
        records = nullptr;
        fill = &QORVEKControlInfo::FillFromDescriptor;
        count = static_cast<int32_t>(process.GetControls(&records));
    }
    for (int32_t i = 0; i < count && records != nullptr; ++i) {
        (catalogue.emplace_back().*fill)(records[i]);
    }
}

}  // namespace

void QORAPOProcessInfo::EnumerateProcesses(const wchar_t* apoFolder) {
    if (apoFolder != nullptr && *apoFolder != L'\0') {
        QORAPOProcessLibrary::SetModulePath(apoFolder);
    }
    QORAPOProcessLibrary library;
    if (!library.Load(/*multichannel=*/false)) {
        return;
    }
    processNames = library.GetProcessNames();
    for (const std::string& processName : processNames) {
        if (library.CreateProcess(processName, kSlotSFX, /*multichannel=*/false)) {
            AppendControls(*library.GetProcess(), catalogue);
        }
    }
    // Stable, so that the first process to describe a name is the one that FindControl() answers.
    std::stable_sort(catalogue.begin(), catalogue.end(),
                     [](const auto& left, const auto& right) { return SortsBefore(left, right.name); });
}

bool QORAPOProcessInfo::FindControl(const QORVEKValue& control, QORVEKControlInfo& out) const {
    const std::string name = control.GetShortName();
    const auto found = std::lower_bound(catalogue.begin(), catalogue.end(), name, SortsBefore);
    if (found == catalogue.end() || CompareIgnoringCase(found->name, name) != 0) {
        return false;
    }
    out = *found;
    return true;
}
