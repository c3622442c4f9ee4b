/*
 * Checks how Protocol turns JSON into described structs and back. Reading accepts several
 * spellings of a value, while writing produces one fixed form that reads back to the same JSON.
 * The tests also cover the options for null members and for enumerators, and input that must be
 * refused.
 */
#include "core/containers/ordered_map.h"
#include "core/errors.h"
#include "core/numbers/big_int.h"
#include "core/time/date_time.h"
#include "framework/protocol/protocol.h"
#include "framework/statistics/statistics_type.h"

#include <gtest/gtest.h>

namespace ZuGameEngine {
namespace {

// Has one member for each kind of value under test. The member initializers matter, because a
// member absent from the JSON keeps its own, as row keeps 4.
struct Ticket {
    Guid id;
    DateTime at;
    TimeSpan length;
    std::optional<std::string> note;
    StatisticsType type{};
    OrderedMap<std::string, std::vector<BigInt>> seats;
    std::uint16_t row = 4;
};
// The order listed here is the order in which the members appear in the written JSON.
BOOST_DESCRIBE_STRUCT(Ticket, (), (id, at, length, note, type, seats, row))

TEST(Protocol, ReadsLenientlyAndWritesTheStoredForm) {
    // Braces and capitals in the id, an unknown member, null for a plain value and a number given
    // as text are all accepted.
    auto ticket =
        Protocol::fromJsonText<Ticket>(R"({"id":"{0123ABCD-0000-0000-0000-00000000000f}","at":1500,"extra":1,)"
                                       R"("length":null,"type":"Statistics_UseFeature","seats":{"b":[1,"2"],"a":[]}})");
    // The stored length is in whole milliseconds, so 2.5 is written as 2.
    ticket.length = TimeSpan::fromMilliseconds(2.5);
    EXPECT_EQ(ticket.id.toString(), "0123abcd-0000-0000-0000-00000000000f");
    const Json stored = Protocol::toJson(ticket);
    EXPECT_EQ(stored.dump(), R"({"id":"0123abcd00000000000000000000000f","at":1500,"length":2,"note":null,)"
                             R"("type":"Statistics_UseFeature","seats":{"b":[1,2],"a":[]},"row":4})");
    EXPECT_EQ(Protocol::toJson(Protocol::fromJson<Ticket>(stored)), stored);
    EXPECT_FALSE(Protocol::toJson(ticket, Protocol::NullMembers::Omit).contains("note"));
    // A time beyond what DateTime can hold becomes the nearest limit instead of failing.
    EXPECT_EQ(Protocol::fromJson<DateTime>(253402300800000), DateTime::maxValue());
    EXPECT_EQ(Protocol::fromJson<DateTime>(-62135596800001), DateTime::minValue());
}

// The number 2 and the name Statistics_UseFeature read as the same enumerator. Names are written
// by default; numbers have to be asked for.
TEST(Protocol, AnEnumeratorIsReadByItsNumberAsOlderSavesHaveItAndSentToTheBackEndAsOne) {
    const auto ticket = Protocol::fromJsonText<Ticket>(R"({"type":2})");
    EXPECT_EQ(ticket.type, StatisticsType::Statistics_UseFeature);
    EXPECT_EQ(Protocol::toJson(ticket).find("type")->asText(), "Statistics_UseFeature");
    const Json message = Protocol::toJson(ticket, Protocol::NullMembers::Omit, Protocol::Enumerators::Numbers);
    EXPECT_EQ(message.find("type")->dump(), "2");
    EXPECT_EQ(Protocol::fromJson<Ticket>(message).type, ticket.type);
}

TEST(Protocol, RefusesWhatCannotBeTheType) {
    // In order: a malformed id, a time that is not a whole number, a row above the 65535 that 16
    // bits hold, an array in place of a map, an array in place of the struct, and text after the
    // end of the value.
    for (const char* text : {R"({"id":"xyz"})", R"({"at":1.5})", R"({"row":70000})", R"({"seats":[]})", "[]", "{}{}"})
        EXPECT_THROW(Protocol::fromJsonText<Ticket>(text), Exception) << text;
}

} // namespace
} // namespace ZuGameEngine
