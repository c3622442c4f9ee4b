/*
 * Turns YAML rows into table records by way of a `RecordLayout`, and pairs of strings into
 * settings and texts. The YAML overload parses and passes on to the one that loops over the rows,
 * while the pair helpers build records and leave merging by key to `addRows`.
 */
#include "framework/support/tables.h"

#include "content/yaml.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/localization_info.h"

namespace ZuGameEngine {

RecordListPtr readRows(const RecordLayout& layout, const Engine::ContentNode& rows) {
    RecordListPtr records = layout.makeList();
    for (const Engine::ContentNode& row : rows.items()) {
        layout.readNode(row, records->append(), {});
    }
    return records;
}

RecordListPtr readRows(const RecordLayout& layout, const std::string& yaml) {
    return readRows(layout, ContentTools::parseYaml(yaml, "rows"));
}

void addSettings(const std::vector<StringPair>& settings) {
    std::vector<GameSettingInfo> rows;
    for (const auto& [key, value] : settings) {
        rows.push_back({.key = key, .value = value});
    }
    addRows(rows);
}

void addTexts(const std::vector<StringPair>& texts) {
    std::vector<LocalizationInfo> rows;
    for (const auto& [key, text] : texts) {
        // Only the `value_en` entry is filled, so a text added here has no other language.
        rows.push_back({{.key = key, .extraData = {{"value_en", text}}}});
    }
    addRows(rows);
}

} // namespace ZuGameEngine
