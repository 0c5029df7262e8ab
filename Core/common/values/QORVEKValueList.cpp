#include "common/values/QORVEKValueList.h"

#include "common/values/Fnv1a.h"

size_t QORVEKValueList::NameHash::operator()(std::string_view name) const {
    Fnv1a hash;
    for (const char character : name) {
        hash.Add(static_cast<uint8_t>(character));
    }
    return hash.Get();
}

QORVEKValueList::QORVEKValueList(std::initializer_list<QORVEKValue> values) {
    for (const QORVEKValue& value : values) {
        Set(value);
    }
}

QORVEKValueList::QORVEKValueList(const QORVEKValueList& other) : elements(other.elements) {
    index.reserve(elements.size());
    for (auto element = elements.begin(); element != elements.end(); ++element) {
        index.emplace(element->first, element);
    }
}

QORVEKValueList& QORVEKValueList::operator=(const QORVEKValueList& other) {
    if (this != &other) {
        *this = QORVEKValueList(other);
    }
    return *this;
}

QORVEKValue* QORVEKValueList::Find(std::string_view name) {
    return const_cast<QORVEKValue*>(std::as_const(*this).Find(name));
}

const QORVEKValue* QORVEKValueList::Find(std::string_view name) const {
    const auto found = index.find(name);
    return found != index.end() ? &found->second->second : nullptr;
}

QORVEKValue& QORVEKValueList::operator[](std::string_view name) {
    if (QORVEKValue* found = Find(name)) {
        return *found;
    }
    // Built aside and spliced in last, so that a failed allocation leaves list and index in step.
    Elements added;
    auto& [key, value] = added.emplace_back(name, QORVEKValue());
    value.name = key;
    index.emplace(key, added.begin());
    elements.splice(elements.end(), added);
    return value;
}

void QORVEKValueList::Set(QORVEKValue value) {
    QORVEKValue& element = (*this)[value.name];
    element = std::move(value);
}

void QORVEKValueList::Merge(const QORVEKValueList& other, uint32_t mode) {
    if (mode == kReplaceAll || mode > kRemoveCommon) {
        *this = other;
    } else if (mode == kRemoveCommon) {
        QORVEKNameList common;
        for (const auto& [name, value] : other) {
            common.names.push_back(name);
        }
        RemoveNames(common);
    } else {
        for (const auto& [name, value] : other) {
            const MergeMode modeThatSkips = Find(value.name) != nullptr ? kAddMissing : kUpdateExisting;
            if (mode != modeThatSkips) {
                Set(value);
            }
        }
    }
}

void QORVEKValueList::RemoveNames(const QORVEKNameList& names) {
    for (const std::string& name : names.names) {
        if (const auto found = index.find(name); found != index.end()) {
            const iterator element = found->second;
            index.erase(found);
            elements.erase(element);
        }
    }
}

void QORVEKValueList::Clear() {
    index.clear();
    elements.clear();
}
