/*
 * Wraps one SQLite connection and its prepared statements, turning SQLite's error codes into
 * DatabaseError. The constructor opens the file and sets up the connection before any other use. A
 * statement is prepared, bound, then stepped, and its columns are read while a step has returned
 * true. Statements refer to their database, so they must end before it does.
 */
#include "server/database.h"

#include "server/errors.h"

#include <fmt/core.h>
#include <sqlite3.h>

namespace DevServer {

Database::Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string reason = connection ? sqlite3_errmsg(connection) : "out of memory";
        // A failed open can still leave a handle to close. The reason is copied first because its
        // text belongs to that handle.
        sqlite3_close(connection);
        throw DatabaseError(fmt::format("Cannot open {}: {}", path, reason));
    }
    // Another process (an administrative command) may hold the write lock for a moment.
    sqlite3_busy_timeout(connection, 5000);
    execute("PRAGMA journal_mode = WAL");
    // Every commit reaches the disk before the server answers: a cloud save that it acknowledged, and the purchases in
    // it, outlive a power cut. With NORMAL the last commits before one could be lost.
    execute("PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection, so it is made at each open.
    execute("PRAGMA foreign_keys = ON");
}

Database::~Database() {
    sqlite3_close(connection);
}

void Database::execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError(fmt::format("{}: {}", sql.substr(0, 40), reason));
    }
}

void Database::rollBack() noexcept {
    // SQLite ends the transaction by itself on some errors, such as a full disk; autocommit is
    // then on again and there is nothing to roll back.
    if (!sqlite3_get_autocommit(connection))
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

int Database::changes() const {
    // An UPDATE counts the rows it matched, even where the new value equals the old.
    return sqlite3_changes(connection);
}

void Database::fail(std::string_view what) const {
    throw DatabaseError(fmt::format("{}: {}", what, sqlite3_errmsg(connection)));
}

Database::Statement::Statement(Database& database, std::string_view sql) : database(database) {
    if (sqlite3_prepare_v2(database.connection, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        database.fail(sql.substr(0, 40));
}

Database::Statement::~Statement() {
    sqlite3_finalize(statement);
}

Database::Statement& Database::Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end before the
    // statement is stepped.
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        database.fail("bind");
    return *this;
}

Database::Statement& Database::Statement::bind(int index, std::int64_t number) {
    if (sqlite3_bind_int64(statement, index, number) != SQLITE_OK)
        database.fail("bind");
    return *this;
}

bool Database::Statement::step() {
    switch (sqlite3_step(statement)) {
    case SQLITE_ROW: return true;
    case SQLITE_DONE: return false;
    // No return follows because fail() always throws.
    default: database.fail(sqlite3_sql(statement));
    }
}

void Database::Statement::run() {
    while (step()) {
    }
}

std::string Database::Statement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement, column);
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its size. NULL reads as an empty string; isNull() tells the two apart.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(statement, column))
                 : std::string();
}

std::int64_t Database::Statement::integer(int column) const {
    return sqlite3_column_int64(statement, column);
}

bool Database::Statement::isNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

} // namespace DevServer
