#pragma once

// Fills tables for a test. They last until the singletons are destroyed. Each call moves the table's records, so
// install rows before anything takes a pointer to one.
//
//     installRows<CurrencyInfo>({{.templateId = "gold", .useBigInt = true}, {.templateId = "gem"}});
//     installYaml<ClientDropPoolInfo>("- {dropPoolId: chest, dropInfo: [{portion: 3, value: 'currency(gold,5)'}]}");
//     addSettings({{"maxConsumeAmount", "99"}});

#include "core/values/pair.h"
#include "framework/tables/config_info.h"

namespace Engine {
class ContentNode;
}

namespace ZuGameEngine {

/// The rows of a YAML list, written as in content/tables. References are not checked.
RecordListPtr readRows(const RecordLayout& layout, const Engine::ContentNode& rows);
RecordListPtr readRows(const RecordLayout& layout, const std::string& yaml);

/// Makes `rows` the whole table.
template <class Record>
void installRows(std::vector<Record> rows) {
    TypedRecordList<Record> list;
    list.records = std::move(rows);
    if constexpr (requires { &Record::completeAuthored; }) {
        std::ranges::for_each(list.records, &Record::completeAuthored);
    }
    Record::manager().replaceRecords(list);
}

template <class Record>
void installYaml(const std::string& yaml) {
    Record::manager().replaceRecords(*readRows(Record::layout(), yaml));
}

/// Adds `rows` to those the table has; one whose key is there already takes the old row's place.
template <class Record>
void addRows(const std::vector<Record>& rows) {
    std::vector<Record> all = Record::manager().values();
    for (const Record& row : rows) {
        if (const Record* old = Record::manager().tryGetValue(row._key())) {
            all[old - Record::manager().values().data()] = row;
        } else {
            all.push_back(row);
        }
    }
    installRows(std::move(all));
}

/// Both add or replace by key. The texts are English.
void addSettings(const std::vector<StringPair>& settings);
void addTexts(const std::vector<StringPair>& texts);

} // namespace ZuGameEngine
