#pragma once

#include <string>
#include <vector>

#include "common/catalogue/QORVEKControlInfo.h"
#include "common/values/QORVEKValue.h"

/// The catalogue of the processing library's controls. It never changes, so any thread may read it.
class QORAPOProcessInfo {
public:
    /// Loads the library just long enough to read it. `apoFolder` ends in a backslash and becomes the process-wide
    /// place of the library unless it is null or empty. A missing or incomplete library gives an empty catalogue.
    explicit QORAPOProcessInfo(const wchar_t* apoFolder) { EnumerateProcesses(apoFolder); }

    /// Looks up the control's short name, ignoring case; false leaves `out`.
    bool FindControl(const QORVEKValue& control, QORVEKControlInfo& out) const;

    const std::vector<std::string>& GetProcessNames() const { return processNames; }
    /// The controls of all processes, sorted by name ignoring case.
    const std::vector<QORVEKControlInfo>& GetCatalogue() const { return catalogue; }

private:
    void EnumerateProcesses(const wchar_t* apoFolder);

    std::vector<std::string> processNames;
    std::vector<QORVEKControlInfo> catalogue;
};
