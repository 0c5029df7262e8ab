#include "QOR_APO_Controller/dsp/QORDspControlMap.h"

#include <algorithm>

#include "common/values/TextConversions.h"

bool NameContains(std::string_view name, std::initializer_list<std::string_view> texts) {
    return std::any_of(texts.begin(), texts.end(), [&](std::string_view text) { return Contains(name, text); });
}

void AddControls(const QORVEKValueList& list, QORDspControlMap& map) {
    map.insert(list.begin(), list.end());
}

QORDspControlMap CollectControls(const QORVEKValueList& list, std::initializer_list<std::string_view> texts) {
    QORDspControlMap map;
    for (const auto& [name, control] : list) {
        if (NameContains(name, texts)) {
            map.emplace(name, control);
        }
    }
    return map;
}

void StoreWrittenControl(QORVEKValueList& list, const QORVEKValue& value) {
    list.Set(value);
}

const QORVEKValue* FindControl(const QORDspControlMap& map, const std::string& name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}
