/*
 * Exercises loading, merging and writing back a player's stored records. Kennel stands in for a
 * real controller: login hands it the user data, persist fills its set from the "pets" collection,
 * and later changes to the set show up in the stored records. The remaining tests build UserData
 * directly from a server reply and an optional local copy, and check which side wins for records,
 * time and profile name.
 */
#include "core/errors.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "framework/player_data/feature_controller.h"
#include "framework/player_data/persisted_records.h"
#include "framework/player_data/user_data.h"
#include "framework/player_data/user_profile_data.h"
#include "framework/protocol/protocol.h"
#include "framework/support/player_data_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

struct Pet {
    // The key of the "pets" collection; a stored record without it makes the login throw
    // FormatException.
    std::string id;
    // A stored record that has no level, such as {"id":"cat"}, is read as level 1.
    int level = 1;
};
BOOST_DESCRIBE_STRUCT(Pet, (), (id, level))

class Kennel final : public Singleton<Kennel>, public FeatureController {
public:
    KeyedSetPtr<std::string, Pet> pets = KeyedSet<std::string, Pet>::create(&Pet::id);

private:
    void load(const UserData& data) override {
        // Returning nullopt keeps a record out of the set without dropping it from storage. "dodo"
        // plays the part of an entry this controller does not know.
        const auto decode = [](const Json& record) {
            const auto pet = Protocol::fromJson<Pet>(record);
            return pet.id == "dodo" ? std::nullopt : std::optional(pet);
        };
        persist(data, pets, {"pets", keyMember("id"), decode, [](const Pet& pet) { return Protocol::toJson(pet); }});
    }
};

using PlayerDocument = PlayerDataTest;

// Removing cat drops its record, owl is rewritten in its place and elk goes to the end. The dodo
// record keeps its position and its level 9, although the set does not contain it.
TEST_F(PlayerDocument, AControllerWritesBackAndKeepsWhatItDoesNotKnow) {
    useControllers<Kennel>();
    logIn(R"({"pets":[{"id":"cat"},{"id":"dodo","level":9},{"id":"owl"}]})");
    const auto pets = Kennel::instance().pets;
    // Loading fills the set without counting as a change, so a login alone leaves nothing to save.
    EXPECT_FALSE(userData().localData()->isDirty());
    pets->remove("cat");
    pets->add({"elk", 2});
    pets->update({"owl", 3});
    const std::string expected = R"({"pets":[{"id":"dodo","level":9},{"id":"owl","level":3},{"id":"elk","level":2}]})";
    EXPECT_EQ(records().dump(), expected);

    save();
    // Entering RestartGame empties the set, but that clearing must not be written back as
    // removals, or a restart would erase the stored pets.
    enterState(GameStateID::RestartGame);
    EXPECT_TRUE(pets->empty());
    EXPECT_EQ(records().dump(), expected);
    logIn();
    Kennel::instance().initialize(userData());
    EXPECT_THAT(pets->keyList(), testing::UnorderedElementsAre("owl", "elk"));
    EXPECT_EQ(records().dump(), expected);
}

// Two records with one id would be ambiguous on writing back, a record without an id could not be
// found again, and an object is no list of records. Each case throws at login, before any change
// could overwrite the stored data.
TEST_F(PlayerDocument, ACollectionThatCannotBeWrittenBackIsRefusedAtLogin) {
    useControllers<Kennel>();
    EXPECT_THROW(logIn(R"({"pets":[{"id":"cat"},{"id":"cat"}]})"), ArgumentException);
    EXPECT_THROW(logIn(R"({"pets":[{"level":1}]})"), FormatException);
    EXPECT_THROW(logIn(R"({"pets":{}})"), FormatException);
}

// The server's 1 replaces the local 0 in "a", but its null in "b" leaves the local 5. Arrays are
// joined with the local part first, so "c" becomes [1,2], and the local "d" stays.
TEST_F(PlayerDocument, MergesTheServerPartIntoTheLocalOne) {
    const UserData both(
        Json::parse(
            R"({"r":{"a":1,"b":null,"c":[2]},"list":[{"id":"x","n":2}],"isNewUser":true,"sessionToken":"secret"})"),
        std::make_shared<LocalUserData>(
            Json::parse(R"({"r":{"a":0,"b":5,"c":[1],"d":true},"list":[{"id":"x","m":1}]})")));
    EXPECT_EQ(both.getSingletonRecord("r")->dump(), R"({"a":1,"b":5,"c":[1,2],"d":true})");
    // Reading the whole collection lists both records with id x, while looking x up by its key
    // merges them into one.
    EXPECT_EQ(Json(both.getRecordCollection("list")).dump(), R"([{"id":"x","m":1},{"id":"x","n":2}])");
    EXPECT_EQ(both.getRecordFromCollection("list", "x", keyMember("id"))->dump(), R"({"id":"x","m":1,"n":2})");
    EXPECT_FALSE(both.isNewData());
    EXPECT_EQ(both.sessionToken(), "secret");
    // The text form of the user data leaves the session token out, so it can be printed without
    // exposing it.
    EXPECT_THAT(both.toString(), testing::Not(testing::HasSubstr("secret")));
}

TEST_F(PlayerDocument, TheServersTimeIsTheOneInTheReplyAndElseTheDevices) {
    // Taken before the replies are parsed, so the device's time used as fallback must lie between
    // this moment and the one read after it.
    const DateTime before = DateTime::utcNow();
    EXPECT_EQ(UserData(Json::parse(R"({"timestamp":1798977600000})"), nullptr).timestamp(),
              DateTime::fromUnixTimeMilliseconds(1798977600000));
    // A reply that lacks it, as a damaged or an older one may, does not set the game's clock to the first year.
    for (const char* reply : {R"({"sessionToken":"s"})", R"({"timestamp":null})", "null"}) {
        const UserData data(Json::parse(reply), nullptr);
        EXPECT_GE(data.timestamp(), before) << reply;
        EXPECT_LE(data.timestamp(), DateTime::utcNow()) << reply;
    }
}

TEST_F(PlayerDocument, TheBackEndsProfileKeepsTheNameThePlayerHasOnTheDevice) {
    // The back end answers the user id in place of a name, at every login.
    const Json server = Json::parse(R"({"profile":{"userId":"u-1","username":"u-1","createdAt":5}})");
    // A local name that is not empty wins over the server's. With an empty name or no local
    // profile at all, the server's "u-1" is used.
    const struct {
        const char* local;
        const char* name;
    } cases[] = {
        {R"({"profile":{"userId":"u-1","username":"Rowan","createdAt":4}})", "Rowan"},
        {R"({"profile":{"userId":"u-1","username":"","createdAt":4}})", "u-1"},
        {R"({"wallet":{}})", "u-1"},
    };
    for (const auto& test : cases) {
        const UserData data(server, std::make_shared<LocalUserData>(Json::parse(test.local)));
        ASSERT_TRUE(data.profile()) << test.local;
        EXPECT_EQ(data.profile()->username, test.name) << test.local;
        EXPECT_EQ(data.profile()->userId, "u-1");
    }
}

} // namespace
} // namespace ZuGameEngine
