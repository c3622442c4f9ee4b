#pragma once

#include "content/build.h"
#include "core/containers/ordered_map.h"
#include "core/json/json.h"
#include "framework/tables/config_info.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/table_registry.h"

#include <deque>

namespace ContentTools {

/// The rows of all tables, gathered from any number of documents, each remembering where it was written. The documents
/// must outlive the set. Problems go to the build, so that one run reports them all.
class TableSet {
public:
    using RecordLayout = ZuGameEngine::RecordLayout;
    using TextUse = ZuGameEngine::TextUse;

    TableSet(Build& build, const std::vector<ZuGameEngine::TableEntry>& entries);

    /// Adds the rows of a map from record type to rows.
    void read(const ContentNode& document);
    /// The rows read so far. `install` takes them away.
    const ZuGameEngine::RecordList& records(const RecordLayout& layout) const;
    /// Checks the references between the tables, and hands their rows to the game's own managers for further checks.
    void install();
    /// The rows of a table as written, by key: a JSON object of the records' members by name, in which every value
    /// is a text, as the back end hands out a whole table.
    ZuEngine::Json rowsAsJson(const RecordLayout& layout) const;

    /// Where an installed record, or one of its members, was written.
    template <class Record>
    const ContentNode& sourceOf(const Record& record, std::string_view member = {}) const {
        return sourceAt(Record::layout(), &record - Record::manager().values().data(), member);
    }

    /// Reports a problem unless `key` is blank or a key of the table.
    void checkKey(const RecordLayout& table, const std::string& key, const ContentNode& where);
    /// Leaves a text to the check that links the whole game.
    void addUse(TextUse use, const std::string& text, const ContentNode& where);
    const ContentNode& uses() const { return uses_; }

    void error(const ContentNode& where, const std::string& reason);
    bool hasErrors() const { return hasErrors_; }

private:
    struct Table {
        const RecordLayout* layout;
        ZuGameEngine::RecordListPtr records;
        std::vector<const ContentNode*> sources;
        std::vector<std::string> keys; // of the rows in `sources`
        std::unordered_map<std::string, const ContentNode*> sourceByKey;
    };

    struct Reference {
        const RecordLayout* table;
        const ContentNode* key;
    };

    Table& tableNamed(const ContentNode& entry);
    const ContentNode& expandSettings(const ContentNode& settings);
    void readRow(Table& table, const ContentNode& row);
    const ContentNode& sourceAt(const RecordLayout& layout, std::size_t position, std::string_view member) const;
    void attempt(const std::function<void()>& work);

    Build& build;
    ZuEngine::OrderedMap<std::string_view, Table> tables;
    ZuGameEngine::DocumentRules rules;
    std::deque<ContentNode> expandedDocuments;
    std::vector<Reference> references;
    std::set<std::pair<TextUse, std::string>> usesSeen;
    ContentNode uses_ = ContentNode::map();
    bool hasErrors_ = false;
};

} // namespace ContentTools
