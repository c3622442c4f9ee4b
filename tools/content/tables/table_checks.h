#pragma once

#include "content/tables/table_set.h"
#include "core/exception.h"
#include "core/text/strings.h"

#include <fmt/core.h>

namespace ContentTools {

/// Refuses, in installed tables, what the game would only trip over later. Every rule starts from a row, so empty
/// tables pass.
void checkTables(TableSet& tables);

void checkUnitTables(TableSet& tables);
void checkSettings(TableSet& tables);

/// Reports the problems of one row at its source line.
template <class Record>
class RowCheck {
public:
    RowCheck(TableSet& tables, const Record& row) : tables(tables), row(row) {}

    template <class... Args>
    void fail(std::string_view member, fmt::format_string<Args...> reason, Args&&... args) const {
        tables.error(tables.sourceOf(row, member), fmt::format(reason, std::forward<Args>(args)...));
    }

    /// The row of `Target` that a member must name. A key that is not blank has been checked as a reference.
    template <class Target>
    const Target* need(std::string_view member, const std::string& key) const {
        if (ZuEngine::isBlank(key)) {
            fail(member, "'{}' must name a {}", member, Target::layout().name());
        }
        return Target::manager().tryGetValue(key);
    }

    /// For a reference that the layout cannot declare, because it is part of a text or leads to a higher layer.
    template <class Target>
    void refersTo(std::string_view member, const std::string& key) const {
        tables.checkKey(Target::layout(), key, tables.sourceOf(row, member));
    }

    /// Ids are joined with "-" into the keys of statistics and items, and split there again.
    void refuseDash(std::string_view member, const std::string& id) const {
        if (id.find('-') != id.npos) {
            fail(member, "the id '{}' may not hold a '-'", id);
        }
    }

private:
    TableSet& tables;
    const Record& row;
};

/// Runs `rule` on each row of its table. What it throws, as on a malformed command, is a problem of that row.
template <class Record>
void checkEach(TableSet& tables, void (*rule)(const Record& row, const RowCheck<Record>& check)) {
    for (const Record& row : Record::manager().values()) {
        try {
            rule(row, RowCheck(tables, row));
        } catch (const ZuEngine::Exception& failure) {
            tables.error(tables.sourceOf(row), failure.message());
        }
    }
}

/// The level numbers of a level table; none for an unknown one.
std::vector<int> levelsOf(const std::string& levelTableId);

/// The first of `levels` for which `has` gives nothing.
std::optional<int> firstMissing(const std::vector<int>& levels, const std::function<bool(int)>& has);

} // namespace ContentTools
