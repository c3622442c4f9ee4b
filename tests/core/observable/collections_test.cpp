/*
 * Checks what the observable sequences, sets and maps announce for a change, and what they hold
 * afterwards. Tests attach a ChangeLog or a listener of their own, make changes and compare the
 * result; take() also empties the log for the next step. A map feeds three sequences, keys, values
 * and pairs, and tells their listeners before its own. Some tests let listeners fail, change the
 * collection again or drop its last owner in the middle of an announcement.
 */
#include "core/errors.h"
#include "core/events/event_fire_exception.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/observable/collections.h"
#include "core/support/change_log.h"
#include "core/support/log_capture.h"

#include <gmock/gmock.h>

namespace ZuEngine {
namespace {

using testing::ElementsAre;
using testing::Pair;
using testing::UnorderedElementsAre;

// Has no operator==, which the tests for values without equality rely on.
struct Record {
    std::string id;
    int level = 0;
};
using RecordPtr = std::shared_ptr<const Record>;

// Fits the index and element events of both int and char sequences, because the two types convert
// into each other and the arguments go unused.
void fail(char, int) {
    throw Exception("listener failed");
}

TEST(MutableSeq, AnnouncesEachElementOfABulkChange) {
    const auto seq = MutableSeq<char>::create({'a', 'b', 'c'});
    ChangeLog log(*seq);
    // The shared positions are updated one by one, even where the value stays the same, then the
    // surplus is removed: a, b, c against a, x gives two updates and the removal of 2:c.
    seq->replaceWith({'a', 'x'});
    EXPECT_EQ(log.take(), "0:a>a 1:b>x -2:c");
    seq->replaceWith({'a', 'b', 'a'});
    seq->remove('a');
    EXPECT_EQ(log.take(), "0:a>a 1:x>b +2:a -0:a");
    // Clearing goes from the back, and the callback gets a value after its removal has been
    // announced.
    seq->clear([&](char cleared) { log.note({cleared}); });
    EXPECT_EQ(log.take(), "-1:a a -0:b b");
}

TEST(MutableSeq, RefusesBadIndexesAndChangesDuringAWalk) {
    const auto seq = MutableSeq<int>::create({1, 2});
    ChangeLog log(*seq);
    EXPECT_THROW(seq->insert(3, 0), Exception);
    EXPECT_THROW(seq->update(-1, 0), Exception);
    EXPECT_THROW(seq->removeAt(2), Exception);
    EXPECT_THROW(seq->remove(7), Exception);
    EXPECT_EQ(log.take(), "");
    EXPECT_THROW(for (const int value : *seq) seq->add(value), InvalidOperationException);
}

TEST(MutableSeq, ATokenKeepsItAliveAndAListenerMayDropBoth) {
    auto seq = MutableSeq<int>::create({1, 2, 3});
    const std::weak_ptr watch = seq;
    Registration token = seq->onAnyChange([&] { token = {}; });
    seq.reset();
    ASSERT_FALSE(watch.expired());
    // A plain pointer, so that the token stays the only owner. The listener drops that token at
    // the first removal, while clear is still running on the sequence.
    auto* raw = watch.lock().get();
    raw->clear();
    EXPECT_TRUE(watch.expired());
}

TEST(MutableSeq, ChangesBeforeTheFirstListenerReachNoOneAndUnregisterNeedsNone) {
    const auto seq = MutableSeq<int>::create();
    seq->add(1);
    ChangeLog log(*seq);
    seq->add(2);
    EXPECT_EQ(log.take(), "+1:2");

    const auto unheard = MutableSeq<int>::create({1});
    unheard->unregister();
    unheard->add(2);
    EXPECT_THAT(unheard->toVector(), ElementsAre(1, 2));
}

TEST(MutableSeq, ItsEventsAndItsSubscriptionsAreHeardAsOneList) {
    const LogCapture capture;
    const auto seq = MutableSeq<char>::create();
    ChangeLog log;
    const auto before = seq->onAdded().subscribe([&](int index, char value) {
        log.note("B" + std::to_string(index) + value);
        if (value == 'a')
            seq->add('b');
    });
    log.watch(*seq);
    const auto after = seq->onAdded().subscribe([&](int index, char) { log.note("A" + std::to_string(index)); });
    seq->add('a');
    // The b added from inside the first listener is announced only after a has reached all three,
    // so they hear the changes in the order they were made.
    EXPECT_EQ(log.take(), "B0a +0:a A0 B1b +1:b A1");
    EXPECT_EQ(capture.warnings.size(), 1);

    seq->unregister();
    seq->add('c');
    EXPECT_EQ(log.take(), "");
}

TEST(MutableSeq, StaysReadableAfterUnregister) {
    const auto seq = MutableSeq<bool>::create({true});
    ChangeLog log(*seq);
    seq->unregister();
    seq->addRange({false});
    EXPECT_EQ(log.take(), "");
    EXPECT_THAT(seq->toVector(), ElementsAre(true, false));
}

TEST(MutableSingleSeq, AnnouncesOnlyRealChanges) {
    const auto single = MutableSingleSeq<int>::create();
    ChangeLog log(*single);
    EXPECT_THAT([&] { single->content(); }, testing::ThrowsMessage<Exception>("value not set"));
    for (const int value : {0, 0, 7})
        single->setContent(value);
    EXPECT_EQ(single->tryGetContent(), 7);
    single->unSet();
    single->unSet();
    EXPECT_EQ(log.take(), "+0:0 0:0>7 -0:7");
}

TEST(MutableSingleSeq, ValuesWithoutEqualityAlwaysDiffer) {
    const auto single = MutableSingleSeq<std::vector<Record>>::create({});
    int changes = 0;
    const auto token = single->onAnyChange([&] { ++changes; });
    single->setContent({});
    EXPECT_EQ(changes, 1);
}

TEST(MutableSingleSeq, AWalkYieldsTheValueHeldWhenItBegan) {
    const auto single = MutableSingleSeq<int>::create(5);
    auto walk = single->begin();
    single->unSet();
    EXPECT_EQ(*walk, 5);
    ++walk;
    EXPECT_TRUE(walk == single->end());
    EXPECT_THAT([&] { *walk; }, testing::ThrowsMessage<Exception>("no current element"));

    auto none = single->begin();
    single->setContent(1);
    EXPECT_TRUE(none == single->end());
    std::vector<int> walked;
    for (const int value : *single) {
        walked.push_back(value);
        // Does not extend or break the walk: the loop ends after the 1 it began with, whereas
        // MutableSeq throws when it is changed during a walk.
        single->setContent(value + 1);
    }
    EXPECT_THAT(walked, ElementsAre(1));
}

TEST(ObservableSet, HoldsDistinctValuesInOrder) {
    const auto set = ObservableSet<std::string>::create({"a", "b"});
    ChangeLog log(*set);
    EXPECT_THAT([&] { set->add("a"); }, testing::ThrowsMessage<ArgumentException>("Value already exist in set: a"));
    EXPECT_THAT([&] { set->remove("x"); }, testing::ThrowsMessage<KeyNotFoundException>("Value not found in set: x"));
    // Unlike MutableSeq, the set is emptied from the back and filled anew, so b is removed and
    // added again. Updating position by position would turn 0:a into b while 1:b is still held.
    set->replaceWith({"b", "d"});
    set->remove("b");
    EXPECT_EQ(log.take(), "-1:b -0:a +0:b +1:d -0:b");
    EXPECT_TRUE(set->contains("d"));
    EXPECT_FALSE(set->contains("b"));
}

TEST(ObservableSet, StillContainsWhatAFailedClearLeft) {
    const LogCapture capture;
    const auto set = ObservableSet<int>::create({1, 2});
    const auto token = set->onRemoved().subscribe(fail);
    // The 2 goes first, as clearing starts at the back, and its failing listener ends the clear
    // before 1 is reached.
    EXPECT_THROW(set->clear(), EventFireException);
    EXPECT_TRUE(set->contains(1));
    EXPECT_FALSE(set->contains(2));
}

TEST(RemovalByValue, AnnouncesTheValueGivenRatherThanTheEqualElementFound) {
    // 0.0 and -0.0 are equal, and only the sign tells which of the two an event carries.
    const auto seq = MutableSeq<double>::create({1.0, 0.0});
    const auto set = ObservableSet<double>::create({1.0, 0.0});
    ChangeLog log;
    log.watch(*seq, "S");
    log.watch(*set, "O");
    seq->remove(-0.0);
    set->remove(-0.0);
    EXPECT_EQ(log.take(), "S-1:-0 O-1:-0");
    EXPECT_THAT(seq->toVector(), ElementsAre(1.0));
    EXPECT_THAT(set->toVector(), ElementsAre(1.0));
    EXPECT_FALSE(set->contains(0.0));
}

class MutableMapTest : public testing::Test {
protected:
    void watchEverything() {
        log.watch(*map->keys(), "K");
        log.watch(*map->values(), "V");
        log.watch(*map->pairs(), "P");
        log.watch(*map);
    }

    LogCapture capture;
    MutableMapPtr<char, int> map = MutableMap<char, int>::create({{'a', 1}, {'b', 1}, {'c', 2}});
    ChangeLog log;
};

TEST_F(MutableMapTest, TellsItsSequencesFirstAndChangesTheFirstEqualValue) {
    watchEverything();
    map->update('b', 5);
    // The update of b finds the first 1 in the values, which stood there for a: 1, 1, 2 becomes 5,
    // 1, 2. Removing a then takes the 1 left at index 1. In between, the values are right as a
    // collection but out of step with the keys.
    EXPECT_EQ(log.take(), "V0:1>5 P1:b1>b5 b:1>5");
    map->remove('a');
    EXPECT_EQ(log.take(), "K-0:a V-1:1 P-0:a1 -a:1");
    map->upsert('d', 4);
    EXPECT_EQ(log.take(), "K+2:d V+2:4 P+2:d4 +d:4");
    EXPECT_THAT(map->keys()->toVector(), ElementsAre('b', 'c', 'd'));
    EXPECT_THAT(map->keyList(), ElementsAre('d', 'b', 'c'));
}

TEST_F(MutableMapTest, ARefusedChangeChangesNothing) {
    watchEverything();
    EXPECT_THROW(map->add('a', 9), ArgumentException);
    EXPECT_THROW(map->update('x', 9), KeyNotFoundException);
    EXPECT_THROW(map->remove('x'), KeyNotFoundException);
    EXPECT_THROW(map->at('x'), KeyNotFoundException);
    EXPECT_EQ(log.take(), "");
}

TEST_F(MutableMapTest, FailingListenersDoNotCutAChangeShort) {
    const RegistrationGroup failing{map->keys()->onAdded().subscribe(fail), map->values()->onAdded().subscribe(fail)};
    watchEverything();
    // The failures from keys and values are collected and thrown as one exception after the pairs
    // and the map's own listeners have been told as well.
    EXPECT_THAT([&] { map->add('d', 4); }, testing::Throws<EventFireException>(
                                               testing::Property(&EventFireException::exceptions, testing::SizeIs(2))));
    EXPECT_EQ(log.take(), "K+3:d V+3:4 P+3:d4 +d:4");
}

TEST_F(MutableMapTest, ClearSkipsWhatAListenerRemoved) {
    // Key a is cleared first and its listener takes out b, so the callback gets the 1 of a and the
    // 2 of c but not the 1 of b.
    const auto token = map->monitor('a', [&] { map->remove('b'); });
    std::vector<int> cleared;
    map->clear([&](int value) { cleared.push_back(value); });
    EXPECT_TRUE(map->empty());
    EXPECT_THAT(cleared, ElementsAre(1, 2));
}

TEST_F(MutableMapTest, AChangeMadeByASequenceListenerIsAnnouncedAfterItsCause) {
    // Runs in the middle of the add, since the sequences are told before the map's own listeners;
    // the update still reaches those after +d:4.
    const auto token = map->keys()->onAdded().subscribe([&](int, char key) { map->update(key, 9); });
    const auto values = map->values();
    log.watch(*map);
    map->add('d', 4);
    EXPECT_EQ(log.take(), "+d:4 d:4>9");
    EXPECT_THAT(values->toVector(), ElementsAre(1, 1, 2, 9));
}

TEST_F(MutableMapTest, AKeyThatASequenceListenerPutsBackIsHeldOnceByTheLaterSequences) {
    const auto pairs = map->pairs();
    // Puts a back while its removal is still on the way to the pairs. They must end with one entry
    // for a, which the second removal below proves by leaving none.
    const auto token = map->values()->onRemoved().subscribe([&](int, int) { map->upsert('a', 7); });
    map->remove('a');
    EXPECT_THAT(pairs->toVector(), UnorderedElementsAre(Pair('a', 7), Pair('b', 1), Pair('c', 2)));
    token.unregister();
    map->remove('a');
    EXPECT_THAT(pairs->toVector(), UnorderedElementsAre(Pair('b', 1), Pair('c', 2)));
}

TEST_F(MutableMapTest, ASequenceBuiltDuringAChangeHoldsItOnce) {
    const auto token = map->keys()->onAnyChange([&] { map->values(); });
    map->add('d', 4);
    EXPECT_THAT(map->values()->toVector(), ElementsAre(1, 1, 2, 4));
}

TEST_F(MutableMapTest, ASequenceOrItsTokenKeepsTheMapAlive) {
    const std::weak_ptr watch = map;
    auto token = map->values()->onAnyChange([] {});
    map.reset();
    EXPECT_FALSE(watch.expired());
    token.unregister();
    EXPECT_TRUE(watch.expired());
}

TEST_F(MutableMapTest, SubscriptionsHearOnlyWhatTheyAskFor) {
    const auto heard = [&](const char* name) {
        // The name is copied, as the parameter of heard is gone by the time an event arrives. An
        // absent value shows as 0: x70 is an addition of 7, x08 a removal of 8.
        return [=, this](char key, int value, int old) { log.note(fmt::format("{}({}{}{})", name, key, value, old)); };
    };
    const RegistrationGroup tokens{
        map->monitor('x', heard("key")),
        map->monitor([](char key) { return key == 'a'; }, heard("keys")),
        map->monitor([](char, int value) { return value == 7; }, heard("seven")),
        map->registerNewValue(heard("new")),
        map->monitorNewValue('x', [&](int value) { log.note(std::to_string(value)); }),
        map->monitorUpdateOnly('x', [&](int value, int old) { log.note(fmt::format("{}<{}", value, old)); })};
    map->add('x', 7);
    EXPECT_EQ(log.take(), "key(x70) seven(x70) new(x70) 7");
    map->update('x', 8);
    EXPECT_EQ(log.take(), "key(x87) new(x87) 8 8<7");
    map->remove('x');
    map->remove('a');
    EXPECT_EQ(log.take(), "key(x08) keys(a01)");
    EXPECT_FALSE(map->subscribe({}, {}, {}));
}

TEST(KeyedSet, ReplacesARecordByAnEditedCopy) {
    const auto first = std::make_shared<const Record>(Record{"a", 1});
    const auto records = KeyedSet<std::string, RecordPtr>::create({first}, &Record::id);
    RecordPtr previous;
    const auto token = records->onUpdated().subscribe([&](auto&, auto&, const RecordPtr& old) { previous = old; });

    records->update("a", [](Record& record) { ++record.level; });
    EXPECT_EQ(previous, first);
    EXPECT_EQ(first->level, 1);
    EXPECT_THAT([&] { records->update("a", [](Record& record) { record.id = "b"; }); },
                testing::ThrowsMessage<InvalidOperationException>("KeyedSet value is updated with different key"));
    EXPECT_EQ(records->at("a")->level, 2);

    // The set holds an edited copy of first by now, so the removal goes by the key a and not by
    // identity.
    records->remove(first);
    EXPECT_EQ(records->valueOr("a"), nullptr);
}

TEST(KeyedSet, FollowsValuesWithoutEqualityByTheirKey) {
    const auto records = KeyedSet<std::string, Record>::create({{"a", 1}, {"b", 2}, {"c", 3}}, &Record::id);
    const auto values = records->values();
    // Without equality the values cannot be searched for an old one, so a change finds its place
    // by key: levels 1, 2, 3 become 1, 2, 9 and then 1, 9.
    records->update("c", [](Record& record) { record.level = 9; });
    records->removeRange({"b"});
    EXPECT_THAT(values->toVector(), ElementsAre(testing::Field(&Record::level, 1), testing::Field(&Record::level, 9)));
}

} // namespace
} // namespace ZuEngine
