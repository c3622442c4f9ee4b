#include "core/support/temporary_folder.h"
#include "server/database.h"
#include "server/errors.h"

#include <gtest/gtest.h>

namespace DevServer {
namespace {

/// A commit can fail after its work went through (here a reference checked only at the commit): the transaction must
/// still end, or every later write of the server would fail to begin inside it.
TEST(DatabaseTest, AFailedCommitEndsItsTransaction) {
    ZuEngine::TemporaryFolder folder;
    Database database(folder / "state.sqlite");
    database.execute("CREATE TABLE players (id INTEGER PRIMARY KEY)");
    database.execute("CREATE TABLE saves (player INTEGER REFERENCES players (id) DEFERRABLE INITIALLY DEFERRED)");
    const auto saveOf = [&database](std::int64_t player) {
        database.transaction(
            [&] { Database::Statement(database, "INSERT INTO saves VALUES (?)").bind(1, player).run(); });
    };

    EXPECT_THROW(saveOf(7), DatabaseError);
    database.transaction([&] { database.execute("INSERT INTO players VALUES (7)"); });
    saveOf(7);
    Database::Statement count(database, "SELECT count(*) FROM saves");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 1);
}

/// A save that the server acknowledged must outlive a power cut, which needs each commit synced to the disk.
TEST(DatabaseTest, EachCommitIsSyncedToTheDisk) {
    ZuEngine::TemporaryFolder folder;
    Database database(folder / "state.sqlite");
    Database::Statement mode(database, "PRAGMA synchronous");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.integer(0), 2) << "FULL";
}

} // namespace
} // namespace DevServer
