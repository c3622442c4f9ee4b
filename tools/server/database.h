#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace DevServer {

/// One SQLite database file in write-ahead-log mode, so that an administrative command may write it while a running
/// server reads it. Every commit is on the disk when it returns. Values reach SQL only as bound parameters. Not for two
/// threads at once: the owner locks.
class Database {
public:
    /// Creates the file when it is missing. Throws DatabaseError.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// A prepared statement; finalized when it ends.
    class Statement {
    public:
        Statement(Database& database, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        /// Parameters count from 1.
        Statement& bind(int index, std::string_view text);
        Statement& bind(int index, std::int64_t number);
        /// True while there is a row to read.
        bool step();
        /// Steps to the end.
        void run();

        std::string text(int column) const;
        std::int64_t integer(int column) const;
        bool isNull(int column) const;

    private:
        Database& database;
        sqlite3_stmt* statement = nullptr;
    };

    /// Statements without parameters, such as the schema.
    void execute(const std::string& sql);
    /// Rows that the last statement changed.
    int changes() const;

    /// Runs `work` inside one transaction, which is rolled back when it throws or cannot be committed.
    template <class Work>
    void transaction(Work&& work) {
        execute("BEGIN IMMEDIATE");
        try {
            work();
            execute("COMMIT");
        } catch (...) {
            rollBack();
            throw;
        }
    }

private:
    [[noreturn]] void fail(std::string_view what) const;
    /// Ends the transaction that is still open, if one is, without raising: a commit that fails leaves it open, and
    /// every later transaction would fail to begin inside it.
    void rollBack() noexcept;

    sqlite3* connection = nullptr;
};

} // namespace DevServer
