#pragma once

// What every record type is made of: include this to declare one.

#include "framework/tables/config_info_manager.h"

#include <optional>
#include <span>

namespace ZuGameEngine {

/// The base of a record type that has a table. `TValue` is that type, a plain struct with a `_key()` and a `layout()`;
/// one whose table has indices declares a `Manager` of its own.
template <class TKey, class TValue>
struct ConfigInfo {
    using Key = TKey;
    using Manager = ConfigInfoManager<TKey, TValue>;

    /// The record type's one table.
    static auto& manager() { return static_cast<typename TValue::Manager&>(tableOf(TValue::layout())); }

    Key key() const { return static_cast<const TValue*>(this)->_key(); }
};

/// Records of a table, picked out by one of its indices.
template <class TValue>
using InfoList = std::vector<const TValue*>;

/// An index of a table's records by one of their members.
template <class TGroup, class TValue>
class InfoGroups {
public:
    /// Each group lists its records in table order.
    void rebuild(const std::vector<TValue>& records, TGroup TValue::*member) {
        groups.clear();
        for (const TValue& record : records) {
            groups[record.*member].push_back(&record);
        }
    }

    template <class Less>
    void sortEach(Less less) {
        for (auto& [group, records] : groups) {
            std::stable_sort(records.begin(), records.end(), [&](auto* a, auto* b) { return less(*a, *b); });
        }
    }

    /// Every group that no record names gets the same empty list.
    const InfoList<TValue>& operator[](const TGroup& group) const {
        const auto found = groups.find(group);
        return found == groups.end() ? none : found->second;
    }

private:
    std::unordered_map<TGroup, InfoList<TValue>> groups;
    InfoList<TValue> none;
};

} // namespace ZuGameEngine
