#pragma once

// Defines a record type's `layout()` from the list of its members in file order:
//
//     RECORD_LAYOUT(QuestInfo,
//         MEMBER(questId).required(),
//         MEMBER(rewards).holds(TextUse::item),
//         MEMBER(nextQuestId).refersTo<QuestInfo>())
//
// It is used in the record type's namespace, where `layoutNamespace` holds what error messages put before its name.

#include "core/singleton.h"
#include "framework/tables/info_key_text.h"
#include "framework/tables/value_types.h"

namespace ZuGameEngine {

template <class Record>
RecordLayout::Operations layoutOperations() {
    RecordLayout::Operations operations;
    if constexpr (requires { &Record::completeAuthored; }) {
        operations.complete = [](void* record) { static_cast<Record*>(record)->completeAuthored(); };
    }
    if constexpr (requires { typename Record::Manager; }) {
        operations.table = []() -> IConfigInfoManager& { return Singletons::get<typename Record::Manager>(); };
        operations.makeList = [] { return RecordListPtr(static_cast<RecordList*>(new TypedRecordList<Record>())); };
        operations.keyText = [](const void* record) { return infoKeyText(static_cast<const Record*>(record)->_key()); };
    }
    return operations;
}

template <class T>
Member::IntegerReader integerReaderOf() {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        return [](const void* value) { return static_cast<std::int64_t>(*static_cast<const T*>(value)); };
    } else {
        return nullptr;
    }
}

template <class T>
constexpr TextUse defaultTextUse = std::is_same_v<T, LocalizationKey> ? TextUse::textKey : TextUse::none;

/// Bounds for members that size what is built: far beyond any table the game ships, and far below what would take the
/// device's memory. A damaged table that breaks one fails its load.
namespace LayoutBounds {
/// Places in a formation or a squad, and rows or columns of them.
inline constexpr std::int64_t slots = 100;
/// Draws or rolls at once.
inline constexpr std::int64_t rolls = 1'000'000;
/// Levels and stars.
inline constexpr std::int64_t levels = 1'000'000;
} // namespace LayoutBounds

} // namespace ZuGameEngine

#define MEMBER(name)                                                                                                   \
    Member(                                                                                                            \
        #name, valueTypeOf<decltype(Record::name)>(),                                                                  \
        [](void* record) -> void* { return &static_cast<Record*>(record)->name; },                                     \
        defaultTextUse<decltype(Record::name)>, integerReaderOf<decltype(Record::name)>())

/// The same for a member of the record's `texts` (a `RecordTexts`), under the member's own name. Writing a record
/// whose texts were never written reads them blank rather than give it texts of its own.
#define TEXT_MEMBER(name)                                                                                              \
    Member(                                                                                                            \
        #name, valueTypeOf<decltype(decltype(Record::texts)::Value::name)>(),                                          \
        [](void* record) -> void* { return &static_cast<Record*>(record)->texts->name; },                              \
        defaultTextUse<decltype(decltype(Record::texts)::Value::name)>,                                                \
        integerReaderOf<decltype(decltype(Record::texts)::Value::name)>(),                                             \
        [](const void* record) -> const void* { return &static_cast<const Record*>(record)->texts->name; })

#define RECORD_LAYOUT(Type, ...)                                                                                       \
    const RecordLayout& Type::layout() {                                                                               \
        using Record = Type;                                                                                           \
        static const RecordLayout layout(layoutNamespace, #Type, layoutOperations<Record>(), {__VA_ARGS__});           \
        return layout;                                                                                                 \
    }
