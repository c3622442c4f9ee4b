/*
 * Gathers rows from parsed documents into the game's own record lists, then hands those lists to
 * the game's table managers. Reading appends one record for a row and keeps a pointer to the node
 * it came from, so that later checks can name the place. Texts that are keys of other tables are
 * only put aside, because the row they name may be read later; `install` settles them, so it
 * belongs after the last `read`. A failure in one row or table goes to the build and sets
 * `hasErrors_`, and the work goes on with the next.
 */
#include "content/tables/table_set.h"

#include "core/enum_names.h"
#include "core/exception.h"
#include "core/text/strings.h"
#include "framework/tables/records/game_setting_info.h"

#include <fmt/core.h>

namespace ContentTools {

using namespace ZuGameEngine;

TableSet::TableSet(Build& build, const std::vector<TableEntry>& entries) : build(build) {
    for (const TableEntry& entry : entries) {
        tables.add(entry.layout->name(), {entry.layout, entry.layout->makeList()});
    }
    // The callback captures `this`, so the set must stay at the address where it was built. It
    // also keeps the address of the text's node, which is why the documents have to outlive the
    // set.
    rules.onText = [this](const Member& member, const ContentNode& text) {
        if (member.use() == TextUse::rowKey) {
            references.push_back({&member.target(), &text});
        } else {
            addUse(member.use(), text.asString(), text);
        }
    };
}

void TableSet::read(const ContentNode& document) {
    if (!document.isMap() && !document.isNull()) {
        return error(document, "expected a map from record type to rows");
    }
    for (const ContentNode& entry : document.entries()) {
        if (entry.key().starts_with('_')) {
            continue; // a place for anchors
        }
        // Two layers of `attempt`: the outer one gives up a whole entry, as for an unknown table,
        // while the inner one gives up a single row and lets its neighbours be read.
        attempt([&] {
            Table& table = tableNamed(entry);
            // Only the settings may be written as a map of `key: value`; written as a list, they
            // are read like the rows of any other table.
            const bool isSettingsMap = table.layout == &GameSettingInfo::layout() && entry.isMap();
            for (const ContentNode& row : (isSettingsMap ? expandSettings(entry) : entry).items()) {
                attempt([&] { readRow(table, row); });
            }
        });
    }
}

TableSet::Table& TableSet::tableNamed(const ContentNode& entry) {
    Table* table = tables.find(entry.key());
    if (!table) {
        entry.fail(fmt::format("'{}' is no table that is written here{}", entry.key(),
                               Engine::suggestion(entry.key(), tables.keys())));
    }
    return *table;
}

/// Turns `key: value` into a row. A list becomes a value of several lines.
const ContentNode& TableSet::expandSettings(const ContentNode& settings) {
    // A deque, because adding at its end leaves references to the earlier elements valid.
    // `sources` and `references` point into these rows until the set is gone.
    ContentNode& rows = expandedDocuments.emplace_back(ContentNode::list());
    for (const ContentNode& setting : settings.entries()) {
        std::vector<std::string> lines;
        if (setting.isScalar()) {
            lines.push_back(setting.asString());
        } else {
            std::ranges::transform(setting.items(), std::back_inserter(lines), &ContentNode::asString);
        }
        // The made nodes take the setting's location, so a problem in the expanded row is reported
        // where the setting was written.
        ContentNode row = ContentNode::map(setting.location());
        row.set("key", ContentNode::scalar(setting.key(), setting.location()));
        row.set("value", ContentNode::scalar(join(lines, "\n"), setting.location()));
        rows.add(std::move(row));
    }
    return rows;
}

void TableSet::readRow(Table& table, const ContentNode& row) {
    void* record = table.records->append();
    // Stored before the row is read, so that a record and its source share a position even if
    // reading fails. `sourceAt` counts on that.
    table.sources.push_back(&row);
    table.layout->readNode(row, record, rules);

    const std::string key = table.layout->keyText(record);
    if (isBlank(key)) {
        row.fail(fmt::format("this {} has no key", table.layout->name()));
    }
    table.keys.push_back(key);
    // `try_emplace` leaves the first row in place, so the message can point to it and references
    // still resolve to it.
    if (const auto [first, isNew] = table.sourceByKey.try_emplace(key, &row); !isNew) {
        row.fail(fmt::format("{} '{}' is written already, at {}", table.layout->name(), key,
                             first->second->location().toString()));
    }
}

const RecordList& TableSet::records(const RecordLayout& layout) const {
    return *tables.at(layout.name()).records;
}

namespace {

// Scalars come out as texts whatever they look like: `level: 5` gives "level": "5". A null stays a
// JSON null.
Json jsonOf(const ContentNode& node) {
    if (node.isScalar())
        return Json(node.asString());
    if (node.isList()) {
        Json list = Json::array();
        for (const ContentNode& item : node.items())
            list.push(jsonOf(item));
        return list;
    }
    if (node.isMap()) {
        Json map = Json::object();
        for (const ContentNode& entry : node.entries())
            map.set(entry.key(), jsonOf(entry));
        return map;
    }
    return Json();
}

} // namespace

Json TableSet::rowsAsJson(const RecordLayout& layout) const {
    // Built from the nodes, not from the records, so it shows only the members that were written
    // and does not depend on the records that `install` hands over.
    const Table& table = tables.at(layout.name());
    Json rows = Json::object();
    for (std::size_t row = 0; row < table.sources.size() && row < table.keys.size(); ++row)
        rows.set(table.keys[row], jsonOf(*table.sources[row]));
    return rows;
}

void TableSet::install() {
    for (const auto& [table, key] : references) {
        checkKey(*table, key->asString(), *key);
    }
    for (auto& [name, table] : tables) {
        try {
            // A load failure concerns the table as a whole, so it is reported at the table's first
            // row, and the remaining tables still get their turn.
            table.layout->table().replaceRecords(*table.records);
        } catch (const Exception& failure) {
            error(*table.sources.front(), fmt::format("the table {} would not load: {}", name, failure.message()));
        }
    }
}

// `position` is the index of an installed record, which finds the right row only while the manager
// keeps the order in which the rows were read. A member that was not written, and so has no node,
// falls back to the row.
const ContentNode& TableSet::sourceAt(const RecordLayout& layout, std::size_t position, std::string_view member) const {
    const ContentNode& row = *tables.at(layout.name()).sources.at(position);
    const ContentNode* entry = row.find(member);
    return entry ? *entry : row;
}

void TableSet::checkKey(const RecordLayout& table, const std::string& key, const ContentNode& where) {
    const auto& known = tables.at(table.name()).sourceByKey;
    if (isBlank(key) || known.contains(key)) {
        return;
    }
    std::vector<std::string_view> candidates;
    candidates.reserve(known.size());
    for (const auto& [candidate, source] : known) {
        candidates.push_back(candidate);
    }
    error(where, fmt::format("there is no {} '{}'{}", table.name(), key, Engine::suggestion(key, candidates)));
}

void TableSet::addUse(TextUse use, const std::string& text, const ContentNode& where) {
    // A text is listed once for each use, at the first place it was met. The same text under two
    // uses is listed under both.
    if (isBlank(text) || !usesSeen.emplace(use, text).second) {
        return;
    }
    const std::string name = enumToString(use);
    if (!uses_.find(name)) {
        uses_.set(name, ContentNode::list());
    }
    uses_.find(name)->add(ContentNode::scalar(text, where.location()));
}

// Unlike a node's `fail`, this returns to the caller, so a check can go on and report more.
void TableSet::error(const ContentNode& where, const std::string& reason) {
    build.error(where.location(), reason);
    hasErrors_ = true;
}

void TableSet::attempt(const std::function<void()>& work) {
    if (!build.attempt(work)) {
        hasErrors_ = true;
    }
}

} // namespace ContentTools
