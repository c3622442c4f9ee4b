#pragma once

#include "core/events/registration.h"
#include "core/json/json.h"
#include "framework/player_data/feature_controller.h"
#include "framework/player_data/user_data.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ZuEngine {
template <class K, class V>
class KeyedSet;
} // namespace ZuEngine

// What a controller's source includes to keep records of the save: the collections' description and the bodies of the
// controller's record templates, kept here so that the many headers that only name a controller do without the save's
// document.

namespace ZuGameEngine {

/// How the records of type `V` stand in one collection of the save.
template <class V>
struct RecordCollection {
    std::string key;
    RecordKeyFn recordKeyFn;
    /// Answers nothing, or throws KeyNotFoundException, for a record that the tables no longer know.
    std::function<std::optional<V>(const Json&)> decode;
    std::function<Json(const V&)> encode;
};

template <class K, class V>
void FeatureController::persist(const UserData& data, const std::shared_ptr<KeyedSet<K, V>>& set,
                                const std::type_identity_t<RecordCollection<V>>& stored) {
    emptyOnClear(set);
    loadRecords(data, stored.key, stored.recordKeyFn, [&](const Json& record) {
        const std::optional<V> value = stored.decode(record);
        if (value)
            set->upsert(*value);
        return value.has_value();
    });
    writeBackRecords(data, set, stored);
}

template <class K, class V>
void FeatureController::writeBackRecords(const UserData& data, const std::shared_ptr<KeyedSet<K, V>>& set,
                                         const std::type_identity_t<RecordCollection<V>>& stored) {
    const auto store = [data, stored](const K&, const V& value, const auto&...) {
        Json record = stored.encode(value);
        const std::string recordKey = stored.recordKeyFn(record);
        data.setLocalRecordToCollection(stored.key, recordKey, std::move(record), stored.recordKeyFn);
    };
    const auto remove = [data, stored](const K&, const V& old) {
        data.removeLocalRecordFromCollection(stored.key, stored.recordKeyFn(stored.encode(old)), stored.recordKeyFn);
    };
    writeBack(set->subscribe(store, remove, store));
}

template <class Source>
void FeatureController::writeBackMember(const UserData& data, std::string key, std::string member, const Source& source,
                                        std::function<Json()> encode) {
    writeBack(source->onAnyChange(memberWriter(data, std::move(key), std::move(member), std::move(encode))));
}

} // namespace ZuGameEngine
