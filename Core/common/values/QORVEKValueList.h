#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/values/QORVEKNameList.h"
#include "common/values/QORVEKValue.h"

/// Control values by their exact name, found in constant time.
///
/// `for (auto& [name, control] : list)` walks in the order in which the names were first stored, in copies too:
/// controls overwrite each other when a mode is applied, so the order of the configuration file must survive. A pointer
/// to a value stays valid until its name is removed or the list is assigned.
class QORVEKValueList {
public:
    using Elements = std::list<std::pair<const std::string, QORVEKValue>>;
    using iterator = Elements::iterator;
    using const_iterator = Elements::const_iterator;

    enum MergeMode : uint32_t {
        kReplaceAll = 0,  ///< As does every number above kRemoveCommon.
        kUpdateAndAdd = 1,
        kUpdateExisting = 2,
        kAddMissing = 3,
        kRemoveCommon = 4,
    };

    QORVEKValueList() = default;
    QORVEKValueList(std::initializer_list<QORVEKValue> values);
    QORVEKValueList(const QORVEKValueList& other);
    QORVEKValueList(QORVEKValueList&&) noexcept = default;
    QORVEKValueList& operator=(const QORVEKValueList& other);
    QORVEKValueList& operator=(QORVEKValueList&&) noexcept = default;
    ~QORVEKValueList() = default;

    /// Null when the name is absent.
    QORVEKValue* Find(std::string_view name);
    const QORVEKValue* Find(std::string_view name) const;

    /// The element of that name; an absent one is appended first, with its name and no value.
    QORVEKValue& operator[](std::string_view name);
    /// Stores the value under its own name; a name that is already there keeps its place.
    void Set(QORVEKValue value);

    /// Takes over from `other` what the MergeMode says.
    void Merge(const QORVEKValueList& other, uint32_t mode);
    /// Absent names are ignored.
    void RemoveNames(const QORVEKNameList& names);
    void Clear();

    size_t size() const { return elements.size(); }
    bool empty() const { return elements.empty(); }
    iterator begin() { return elements.begin(); }
    iterator end() { return elements.end(); }
    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }

private:
    struct NameHash {
        size_t operator()(std::string_view name) const;
    };

    Elements elements;
    std::unordered_map<std::string_view, iterator, NameHash> index;  ///< The keys view the names in `elements`.
};
